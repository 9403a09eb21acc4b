/*
 * Checks the console side of the program: how arguments are parsed, what help is printed, how
 * options are validated and laid over the settings, and how text is converted for output. A
 * console run works on settings, texts and a string output that belong to the test's fixture, so
 * the effects of a run are read from those objects afterwards. ParseCommandLine comes first and
 * either ends the run with the help or prints a heading. CheckOptions follows only when parsing
 * returned false for a console command, and then reports the first unusable option or fills in the
 * settings. The help tests skip the run and format an option description directly from the
 * settings and the current language.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "StringIds.h"
#include "TempDir.h"
#include "core/base/AppSettings.h"
#include "core/shell/CommandLine.h"
#include "core/shell/ConsoleOutput.h"
#include "core/shell/ConsoleRun.h"
#include "core/base/Localization.h"

using namespace tarvik;

namespace {

// Splits at newlines and drops them. A final newline adds no empty last line, while an empty line
// in the middle is kept as an empty string, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A language whose option texts are ASCII, so that the option library's own
// printing can serve as the reference.
const char* kAsciiLanguage =
    "<l>"
    "<resource><key>IDS_CONSOLE_OUTPUT_HELP</key><value>Print this help text and leave</value></resource>"
    "<resource><key>IDS_CONSOLE_SILENT_MODE</key><value>Do not create a console when the program was not "
    "started from a command line; this is a long description to wrap over several lines</value></resource>"
    "<resource><key>IDS_CONSOLE_LANGUAGE</key><value>Language\tof the console output, with a tab that sets the "
    "indentation of the following lines of this paragraph</value></resource>"
    "<resource><key>IDS_CONSOLE_ACTION</key><value>Action to perform</value></resource>"
    "<resource><key>IDS_CONSOLE_REQUIRED</key><value>required</value></resource>"
    "<resource><key>IDS_CONSOLE_SYNCHRONIZATION</key><value>synchronize the files</value></resource>"
    "<resource><key>IDS_CONNECTION_TYPE</key><value>Connection type</value></resource>"
    "<resource><key>IDS_MODEM_LOW_CASE</key><value>modem</value></resource>"
    "<resource><key>IDS_COM_PORT</key><value>Serial port\nsecond paragraph\n\nafter an empty one</value></resource>"
    "<resource><key>IDS_TCP_ADDRESS</key><value>Server address (host:port)</value></resource>"
    "<resource><key>IDS_CONSOLE_RFC2217</key><value>Speak telnet/RFC 2217 to the server</value></resource>"
    "<resource><key>IDS_EXCHANGE_SPEED</key><value>Speed</value></resource>"
    "<resource><key>IDS_DEVICE_ADDRESS</key><value>Device address</value></resource>"
    "<resource><key>IDS_PHONE_NUMBER</key><value>Phone number</value></resource>"
    "<resource><key>IDS_MODEM_DELAY</key><value>Modem delays</value></resource>"
    "<resource><key>IDS_MODEM_REPEAT_COUNT</key><value>Repeat count</value></resource>"
    "<resource><key>IDS_SYNC_FOLDER</key><value>Synchronization folder</value></resource>"
    "<resource><key>IDS_SYNC_FILES</key><value>Files to synchronize</value></resource>"
    "<resource><key>IDS_CONSOLE_SYNC_FILTER_ALL</key><value>all</value></resource>"
    "<resource><key>IDS_CONSOLE_ALLOWED_OPTIONS</key><value>Allowed options</value></resource>"
    "<resource><key>IDS_CONSOLE_MODEM_OPTIONS</key><value>Modem</value></resource>"
    "<resource><key>IDS_CONSOLE_SYNCHRONIZATION_OPTIONS</key><value>Synchronization</value></resource>"
    "<resource><key>IDS_CONSOLE_EXAMPLE</key><value>Example</value></resource>"
    "<resource><key>IDS_CONSOLE_PARAMETER_CHECK</key><value>Checking the options</value></resource>"
    "</l>";

// No language is chosen here, so the built-in Russian texts apply until a test or an option picks
// "Ascii". The member order matters: dir is declared before loc, so it is constructed first and
// destroyed last, and the folder object outlives the localization that was given its path.
struct Fixture {
  TempDir dir;
  std::unique_ptr<CLocalization> loc;
  SAppSettings settings;
  CStringConsoleOutput out;
  Fixture() {
    // The language file is written before the localization object receives the folder, so "Ascii"
    // can be found from the start.
    dir.Write("lang/Ascii.xml", kAsciiLanguage);
    loc = std::make_unique<CLocalization>(dir / "lang");
  }
};

}  // namespace

// With ASCII texts the characters are the bytes: the layout must be the
// option library's own, tabs, paragraphs and long first columns included.
TEST(CommandLine, HelpLayoutIsTheLibrarysOwn) {
  Fixture f;
  f.loc->SetLanguage("Ascii");
  // The folder is printed as the option's default and so sets the width of the first column. With
  // 70 characters that column is 24 + 70 + 1 = 95 wide, more than a whole 79-character line, which
  // exercises the case where the description cannot start beside its option.
  for (const std::string& folder : {std::string(), std::string("/srv/data"), std::string(70, 'x')}) {
    f.settings.folder = folder;
    // Built inside the loop because the defaults are taken from the settings, which have just
    // changed.
    const COptionsDescription description(f.settings, *f.loc);
    std::ostringstream reference;
    // Streaming the description uses the library's own printing and width counting, in bytes.
    // Format() has to give the same text as long as a character is one byte.
    reference << description.All();
    EXPECT_EQ(description.Format(), reference.str()) << folder;
  }
}

// A Cyrillic letter takes two bytes in UTF-8, so a layout that counted bytes would wrap these
// lines too early and misalign the second column.
TEST(CommandLine, CyrillicHelpWrapsByCharacters) {
  Fixture f;
  f.settings.folder = "/home/оператор/архив";
  const std::string help = COptionsDescription(f.settings, *f.loc).Format();
  std::size_t longest = 0;
  for (const auto& line : Lines(help)) longest = std::max(longest, Utf8Length(line));
  EXPECT_EQ(longest, 79u);  // the whole width but the last column, as in any language
  // Descriptions start at column 40. The first line has 40 + 38 = 78 characters, its trailing
  // space included, but 110 bytes; the next word has 8 letters and would pass 79, so it moves down
  // and is indented to column 40 again.
  EXPECT_NE(help.find("  -s [ --silent ]                       Не создавать консоль, если приложение \n"
                      "                                        запущено не из командной строки\n"),
            std::string::npos);
  // This first column is 24 + 20 + 1 = 45 characters long, past column 40, so the description goes
  // to a line of its own.
  EXPECT_NE(help.find("  -f [ --folder ] arg (=/home/оператор/архив)\n"
                      "                                        Каталог для синхронизации\n"),
            std::string::npos);
  // rfind with position 0 can match only at the very start, so this tests for a prefix. The same
  // idiom is used in the tests below.
  EXPECT_EQ(help.rfind("\nДопустимые параметры:\n  --help                                Вывод справки\n", 0), 0u);
}

TEST(CommandLine, DefaultsComeFromTheSettings) {
  Fixture f;
  f.settings.com_port = "ttyUSB3";
  // port_speed is an index into the list of speeds, not a rate: 9 appears in the help as 115200.
  f.settings.port_speed = 9;
  f.settings.device_address = 200;
  f.settings.modem_delay = 777;
  f.settings.files = 1;
  f.settings.language = "Ascii";
  const std::string help = COptionsDescription(f.settings, *f.loc).Format();
  // The spaces after "--phone arg" matter: they show that no "(=...)" default follows it.
  for (const char* text :
       {"-p [ --port ] arg (=ttyUSB3)", "-b [ --baud ] arg (=115200)", "-A [ --address ] arg (=200)",
        "-d [ --delay ] arg (=777)", "--filter arg (=1)", "-l [ --language ] arg (=Ascii)", "  --phone arg   "}) {
    EXPECT_NE(help.find(text), std::string::npos) << text;
  }
  // 42 is not the index of a speed, and the help then shows 0 instead of failing.
  f.settings.port_speed = 42;
  f.settings.language.clear();
  const std::string other = COptionsDescription(f.settings, *f.loc).Format();
  EXPECT_NE(other.find("-b [ --baud ] arg (=0)"), std::string::npos);
  // An empty language appears as a single space between "(=" and ")".
  EXPECT_NE(other.find("-l [ --language ] arg (= )"), std::string::npos);
}

TEST(CommandLine, CommandLineStep) {
  // status is compared only when over is true; a run that goes on has no final status yet.
  struct Case {
    std::vector<std::string> args;
    bool over;  // the run ends with the help
    int status;
  };
  // 0xFF and 0xFE never occur in UTF-8, and 0xC3 opens a two-byte sequence that is cut off here.
  const std::string kInvalidUtf8 = "\xff\xfe\xc3";
  // Unknown options and stray words are ignored, but an option that is known must be usable: a
  // missing value, a repetition (also as -m and --mode), an ambiguous prefix or a wrong number
  // ends the run with the help and status 2. So does a missing action, unless help was asked for,
  // which gives 0. The numbers beside the negative values are what they would become by wrapping:
  // 4294967296 - 4294957696 = 9600, and for the 16-bit delay 65536 - 65520 = 16.
  const std::vector<Case> cases = {
      {{"-a", "synch"}, false, 0},
      {{"--action=synch"}, false, 0},
      {{"-asynch"}, false, 0},
      {{"--act", "synch"}, false, 0},  // a prefix naming one option
      {{"-a", "synch", "--unknown", "7", "bare", "-z"}, false, 0},
      {{"", "-a", "synch", kInvalidUtf8}, false, 0},
      {{"-a", "synch", "-p", std::string(100000, 'p')}, false, 0},
      {{"-a", "synch", "--help"}, true, 0},
      {{"--help"}, true, 0},
      {{"--he"}, true, 0},
      {{"--bogus"}, true, 2},
      {{""}, true, 2},
      {{"--"}, true, 2},
      {{"-a"}, true, 2},
      {{"-a", "Synch"}, true, 2},
      {{"-a", "copy"}, true, 2},
      {{"-a", "synch", "-a", "synch"}, true, 2},
      {{"-a", "synch", "-m", "1", "--mode", "0"}, true, 2},
      {{"-a", "synch", "--f", "x"}, true, 2},  // folder or filter
      {{"-a", "synch", "-d", "70000"}, true, 2},
      {{"-a", "synch", "-b", "fast"}, true, 2},
      {{"-a", "synch", "-A", kInvalidUtf8}, true, 2},
      // Unsigned options: a minus sign, however the value is given, and a
      // value too large for the type are unusable; the bounds of the type
      // are values (whether they are allowed is checked later).
      {{"-a", "synch", "-A", "-4294967280"}, true, 2},  // would wrap round to 16
      {{"-a", "synch", "-A-16"}, true, 2},
      {{"-a", "synch", "--address=-1"}, true, 2},
      {{"-a", "synch", "-A", " \t-16"}, true, 2},
      {{"-a", "synch", "-A", "-0"}, true, 2},
      {{"-a", "synch", "-A", "4294967296"}, true, 2},
      {{"-a", "synch", "-A", "0"}, false, 0},
      {{"-a", "synch", "-A", "4294967295"}, false, 0},
      {{"-a", "synch", "-A", "+16"}, false, 0},
      {{"-a", "synch", "-b", "-4294957696"}, true, 2},  // 9600
      {{"-a", "synch", "--baud", "-9600"}, true, 2},
      {{"-a", "synch", "-b", "18446744073709551616"}, true, 2},
      {{"-a", "synch", "-b", "4294967295"}, false, 0},
      {{"-a", "synch", "--filter", "-4294967294"}, true, 2},  // 2
      {{"-a", "synch", "--filter=-1"}, true, 2},
      {{"-a", "synch", "--filter", "4294967296"}, true, 2},
      {{"-a", "synch", "--filter", "0"}, false, 0},
      {{"-a", "synch", "--filter", "4294967295"}, false, 0},
      {{"-a", "synch", "-m", "-4294967295"}, true, 2},  // 1
      {{"-a", "synch", "--mode", "-1"}, true, 2},
      {{"-a", "synch", "-m", "99999999999999999999"}, true, 2},
      {{"-a", "synch", "-m", "0"}, false, 0},
      {{"-a", "synch", "-m", "4294967295"}, false, 0},
      {{"-a", "synch", "--repeat", "-1"}, true, 2},
      {{"-a", "synch", "-r", "-4294967295"}, true, 2},
      {{"-a", "synch", "-r", "4294967296"}, true, 2},
      {{"-a", "synch", "-r", "0"}, false, 0},
      {{"-a", "synch", "-r", "4294967295"}, false, 0},
      {{"-a", "synch", "--delay", "-65520"}, true, 2},  // 16 in 16 bits
      {{"-a", "synch", "-d", "-1"}, true, 2},
      {{"-a", "synch", "-d", "-4294967295"}, true, 2},
      {{"-a", "synch", "-d", "65536"}, true, 2},
      {{"-a", "synch", "-d", "4294967296"}, true, 2},
      {{"-a", "synch", "-d", "0"}, false, 0},
      {{"-a", "synch", "-d", "65535"}, false, 0},
  };
  for (const auto& c : cases) {
    // Parsing changes the settings and adds to the output, so each case needs a fresh fixture.
    Fixture f;
    CConsoleRun run(f.settings, *f.loc, f.out);
    std::string joined;
    for (const auto& a : c.args) {
      joined += '[';
      // Copies at most the first 20 bytes, which keeps the failure message short for the argument
      // of 100000 characters.
      joined.append(a, 0, 20);
      joined += ']';
    }
    EXPECT_EQ(run.ParseCommandLine(c.args), c.over) << joined;
    // One argument is enough for console mode, even an empty string or a command line that is
    // turned down.
    EXPECT_TRUE(run.ConsoleMode()) << joined;
    EXPECT_EQ(f.settings.application_mode, 1) << joined;
    const std::string text = f.out.Text();
    if (c.over) {
      EXPECT_EQ(run.ExitStatus(), c.status) << joined;
      EXPECT_TRUE(run.ConsoleFinished()) << joined;
      EXPECT_EQ(text.rfind("\nДопустимые параметры:\n", 0), 0u) << joined;
      const std::string end =
          "\n\n\nПример:\ntarvik -a synch -A 16 -m 1 -p ttyUSB0 -b 115200 -f /tmp/tarvik --filter 0\n"
          "tarvik -a synch\n\n";
      // Without this check a shorter text would make the unsigned subtraction below wrap round,
      // and substr would throw instead of reporting a failure.
      ASSERT_GE(text.size(), end.size()) << joined;
      EXPECT_EQ(text.substr(text.size() - end.size()), end) << joined;
    } else {
      // The heading of the option check is printed by ParseCommandLine itself, before CheckOptions
      // is called. Comparing the whole text also shows that ignored arguments cause no message.
      EXPECT_EQ(text, "\nПроверка параметров\n") << joined;
      EXPECT_FALSE(run.ConsoleFinished()) << joined;
    }
  }
}

TEST(CommandLine, EmptyCommandLineIsTheWindow) {
  Fixture f;
  CConsoleRun run(f.settings, *f.loc, f.out);
  // The result is false here as it is for a usable console command, so a caller needs
  // ConsoleMode() to tell the two apart.
  EXPECT_FALSE(run.ParseCommandLine({}));
  EXPECT_FALSE(run.ConsoleMode());
  EXPECT_EQ(f.settings.application_mode, 0);
  EXPECT_EQ(f.out.Text(), "");
}

TEST(CommandLine, LanguageOptionPicksTheConsoleLanguage) {
  // The help and the heading must already be in the language named on the same command line,
  // wherever that option stands. Names are case-sensitive: "ascii" matches nothing and leaves the
  // built-in texts in use.
  const struct {
    std::vector<std::string> args;
    const char* expected;
  } cases[] = {
      {{"--language", "Ascii", "--help"}, "\nAllowed options:\n"},
      {{"-l", "  Ascii  "}, "\nAllowed options:\n"},  // trimmed; no action: help
      {{"--language", "ascii", "--help"}, "\nДопустимые параметры:\n"},
      {{"--language", "Nope", "--help"}, "\nДопустимые параметры:\n"},
      {{"--language", "Ascii", "-a", "synch"}, "\nChecking the options\n"},
  };
  for (const auto& c : cases) {
    Fixture f;
    CConsoleRun run(f.settings, *f.loc, f.out);
    // The result is not checked because it differs between the cases: the last one has an action
    // and goes on, the others end with the help.
    run.ParseCommandLine(c.args);
    EXPECT_EQ(f.out.Text().rfind(c.expected, 0), 0u) << c.args[1];
  }
  // A stored language is the option's default; an empty option value turns
  // the built-in texts back on.
  Fixture f;
  // The setting and the active language are set together, as after a start with a stored language.
  // The empty value on the command line must then override both.
  f.settings.language = "Ascii";
  f.loc->SetLanguage("Ascii");
  CConsoleRun run(f.settings, *f.loc, f.out);
  run.ParseCommandLine({"-l", "", "--help"});
  EXPECT_EQ(f.out.Text().rfind("\nДопустимые параметры:\n", 0), 0u);
  EXPECT_EQ(f.loc->GetLanguageName(), "");
}

// The checks stop at the first failure, so a case with several bad options shows which check comes
// first: the connection type precedes the address and the phone number, the address precedes the
// folder, and the folder precedes the filter. An unusable option gives status 2, a folder that
// cannot be created gives 1.
TEST(ConsoleRun, OptionChecksInTheirOrder) {
  TempDir dir;
  const std::string kPhoneError =
      "Неверный номер телефона. Допустимы только цифры, пробелы, знаки * # , - W P T и знак «+» вначале\n";
  const std::string kTcpAddressError =
      "Адрес сервера: имя узла или IP-адрес и номер порта через двоеточие, например 192.168.1.20:4001 или "
      "[2001:db8::7]:4001\n";
  const std::string folder = (dir / "a/b/c").string();
  // A regular file, so no directory can be created beneath it, whatever rights the test runs with.
  const auto blocker = dir.Write("file", "x");
  struct Case {
    std::vector<std::string> args;
    std::string message;  // empty: the checks pass
    int status;
  };
  // The arguments follow "-a synch", and every case has at least two of them because the failure
  // messages print the first two. The same speed of 1000 fails with -m 1 and passes with -m 0,
  // where the speed is not examined.
  const std::vector<Case> cases = {
      {{"-m", "1", "-b", "1000"}, "Ошибка задания скорости обмена\n", 2},
      {{"-m", "0", "-b", "1000"}, "", 0},
      {{"-m", "3", "-A", "0", "--filter", "9"}, "Неверный способ подключения\n", 2},
      {{"-m", "4294967295"}, "Неверный способ подключения\n", 2},
      {{"-A", "0"}, "Неверный адрес устройства. Он должен быть в пределах от 1 до 247\n", 2},
      {{"-A", "248"}, "Неверный адрес устройства. Он должен быть в пределах от 1 до 247\n", 2},
      {{"-A", "1"}, "", 0},
      {{"-A", "247"}, "", 0},
      {{"--filter", "3"}, "Неверный тип фильтра файлов\n", 2},
      {{"-m", "0", "--phone", "5551234\rATS0=1\rAT&W"}, kPhoneError, 2},
      {{"--phone", "5551234;"}, kPhoneError, 2},
      {{"--phone", "555\nATH"}, kPhoneError, 2},
      {{"--phone", "8+495"}, kPhoneError, 2},
      {{"--phone", "+7 495 123-45-67,,*9#W1P2T3"}, "", 0},
      {{"--phone", ""}, "", 0},
      {{"-m", "3", "--phone", "5551234\r"}, "Неверный способ подключения\n", 2},
      // TCP: the port option is the server's address, checked before anything connects.
      {{"-m", "2", "-p", "no-port-here"}, kTcpAddressError, 2},
      {{"-m", "2", "-p", "logger.example:99999"}, kTcpAddressError, 2},
      {{"-m", "2", "-p", "[2001:db8::7]:4001", "--rfc2217"}, "", 0},
      {{"--filter", "2"}, "", 0},
      {{"-A", "0", "-f", (blocker / "sub").string()},
       "Неверный адрес устройства. Он должен быть в пределах от 1 до 247\n",
       2},
      {{"-f", (blocker / "sub").string(), "--filter", "3"},
       "Ошибка создания директории: '" + (blocker / "sub").string() + "'\n",
       1},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.settings.folder = folder;
    CConsoleRun run(f.settings, *f.loc, f.out);
    // Without an action, parsing would end with the help and CheckOptions would never be reached.
    std::vector<std::string> args = {"-a", "synch"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ASSERT_FALSE(run.ParseCommandLine(args)) << c.args[0] << c.args[1];
    const bool ok = run.CheckOptions();
    EXPECT_EQ(ok, c.message.empty()) << c.args[0] << c.args[1];
    // The full comparison proves that one message at most follows the heading, even when several
    // options are wrong.
    EXPECT_EQ(f.out.Text(), "\nПроверка параметров\n" + c.message) << c.args[0] << c.args[1];
    EXPECT_EQ(run.ExitStatus(), c.status) << c.args[0] << c.args[1];
    EXPECT_EQ(run.ConsoleFinished(), !ok);
    // Selects the one TCP case that passes; its args[3] is the value of -p, which must land in
    // tcp_address.
    if (ok && c.args[0] == "-m" && c.args[1] == "2") {
      EXPECT_EQ(f.settings.ConnectionType(), EConnectionType::kTcp);
      EXPECT_EQ(f.settings.tcp_address, c.args[3]);
      EXPECT_EQ(f.settings.TcpMode(), ETcpMode::kRfc2217);
      EXPECT_EQ(f.settings.com_port, SAppSettings().com_port);  // the serial port is not touched
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder));  // created with all its parents
}

// Options change the settings object in memory, while a run without them must leave the stored
// values as they were.
TEST(ConsoleRun, OverridesStayInMemoryAndOnlyWhenGiven) {
  TempDir dir;
  Fixture f;
  f.settings.folder = dir.path().string();
  f.settings.com_port = "ttyS0";
  f.settings.phone_number = "123";
  SAppSettings stored = f.settings;
  {
    CConsoleRun run(f.settings, *f.loc, f.out);
    ASSERT_FALSE(run.ParseCommandLine({"-a", "synch"}));
    ASSERT_TRUE(run.CheckOptions());
    // Parsing has set application_mode to 1, yet the XML is unchanged, so the mode is not among
    // the values written to the document.
    EXPECT_EQ(SettingsToXml(f.settings), SettingsToXml(stored));
    EXPECT_EQ(run.Folder(), dir.path().string());
    EXPECT_EQ(run.Filter(), EFileFilter::kAllFiles);
  }
  // Starts from the same settings as the run above, which left them equal to the stored ones, so
  // the differences checked below come from these options.
  CConsoleRun run(f.settings, *f.loc, f.out);
  ASSERT_FALSE(run.ParseCommandLine(
      {"-a", "synch", "-m", "0", "-p", "ttyUSB7", "-b",       "115200", "--phone", "+7999",
       "-d", "250",   "-r", "9", "-A", "33",      "--filter", "2",      "-f",      (dir / "x").string()}));
  ASSERT_TRUE(run.CheckOptions());
  EXPECT_EQ(f.settings.connection_type, 0);
  EXPECT_EQ(f.settings.port_speed, stored.port_speed);  // the modem's speed is not examined
  EXPECT_EQ(f.settings.com_port, "ttyUSB7");
  EXPECT_EQ(f.settings.phone_number, "+7999");
  EXPECT_EQ(f.settings.modem_delay, 250);
  EXPECT_EQ(f.settings.modem_repeat_count, 9);
  EXPECT_EQ(f.settings.device_address, 33);
  EXPECT_EQ(run.Filter(), EFileFilter::kZipOnly);
  EXPECT_EQ(run.Folder(), (dir / "x").string());
  // Unlike the port or the phone number, the folder option is not copied into the settings. It is
  // kept by the run, and Folder() has to be asked for the one in effect.
  EXPECT_EQ(f.settings.folder, stored.folder);

  // Without -m the connection type stays at its default, for which the speed does count: 115200 is
  // stored as its index, 9. The modem run above was given the same -b and kept its old speed.
  Fixture g;
  g.settings.folder = dir.path().string();
  CConsoleRun rs232(g.settings, *g.loc, g.out);
  ASSERT_FALSE(rs232.ParseCommandLine({"-a", "synch", "-b", "115200"}));
  ASSERT_TRUE(rs232.CheckOptions());
  EXPECT_EQ(g.settings.port_speed, 9);
}

// Conversion never fails as a whole: whatever cannot be represented becomes "?" and the rest of
// the text still comes out.
TEST(ConsoleOutput, ConvertsToTheLocalesCharacterSet) {
  EXPECT_EQ(CStdConsoleOutput::Convert("Порт\n", "UTF-8"), "Порт\n");
  EXPECT_EQ(CStdConsoleOutput::Convert("Порт не открыт\n", "CP1251"),
            "\xcf\xee\xf0\xf2 \xed\xe5 \xee\xf2\xea\xf0\xfb\xf2\n");
  // The euro sign and the arrow are three bytes each in UTF-8 and do not exist in ISO-8859-5; each
  // gives one "?", not one per byte.
  EXPECT_EQ(CStdConsoleOutput::Convert("a€b→c", "ISO-8859-5"), "a?b?c");
  // A byte that is not valid UTF-8 is replaced in the same way, and the conversion picks up again
  // at the next character.
  EXPECT_EQ(CStdConsoleOutput::Convert(std::string("x\xff"
                                                   "y"),
                                       "CP1251"),
            "x?y");
}
