#include "core/shell/CommandLine.h"

#include <algorithm>
#include <cstdint>

#include "StringIds.h"
#include "core/base/AppSettings.h"
#include "core/base/Localization.h"
#include "core/base/SpeedTable.h"
#include "core/base/TextFormat.h"

namespace po = boost::program_options;

namespace tarvik {

namespace {

// The length of the UTF-8 character at `i`; a byte that starts no valid
// sequence is a character of its own, so nothing is lost on output.
std::size_t CharacterLength(std::string_view text, std::size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  std::size_t len = 1;
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
  }
  if (len == 1 || i + len > text.size()) return 1;
  for (std::size_t k = 1; k < len; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
  }
  return len;
}

// Where each character of a UTF-8 text starts, followed by the text's size:
// character k is the bytes [starts[k], starts[k + 1]).
std::vector<std::size_t> CharacterStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); i += CharacterLength(text, i)) starts.push_back(i);
  starts.push_back(text.size());
  return starts;
}

// One paragraph, laid out as the option library's format_paragraph does,
// counting characters where the library counts bytes.
void FormatParagraph(std::string& out, std::string par, unsigned indent, unsigned lineLength) {
  lineLength -= indent;
  std::size_t parIndent = 0;
  const std::size_t tab = par.find('\t');
  if (tab != std::string::npos) {
    parIndent = CharacterStarts(std::string_view(par).substr(0, tab)).size() - 1;
    par.erase(tab, 1);
    // The library allows one tab per paragraph; further ones are plain blanks.
    std::replace(par.begin(), par.end(), '\t', ' ');
    if (parIndent >= lineLength) parIndent = 0;
  }
  const std::vector<std::size_t> starts = CharacterStarts(par);
  const std::size_t parEnd = starts.size() - 1;  // in characters
  if (parEnd < lineLength) {
    out += par;
    return;
  }
  // A blank is a character of its own: its byte starts no sequence.
  auto isSpace = [&](std::size_t k) { return par[starts[k]] == ' '; };
  std::size_t lineBegin = 0;
  bool firstLine = true;
  while (lineBegin < parEnd) {
    if (!firstLine) {
      // A leading blank goes, unless it starts a run of blanks.
      if (isSpace(lineBegin) && lineBegin + 1 < parEnd && !isSpace(lineBegin + 1)) ++lineBegin;
    }
    std::size_t lineEnd = lineBegin + std::min<std::size_t>(parEnd - lineBegin, lineLength);
    // Do not chop a word when a blank lies in the second half of the line.
    if (!isSpace(lineEnd - 1) && lineEnd < parEnd && !isSpace(lineEnd)) {
      std::size_t lastSpace = lineEnd;
      while (lastSpace != lineBegin && !isSpace(lastSpace - 1)) --lastSpace;
      if (lastSpace != lineBegin && lineEnd - lastSpace < lineLength / 2) lineEnd = lastSpace;
    }
    out.append(par, starts[lineBegin], starts[lineEnd] - starts[lineBegin]);
    if (firstLine) {
      indent += static_cast<unsigned>(parIndent);
      lineLength -= static_cast<unsigned>(parIndent);
      firstLine = false;
    }
    if (lineEnd != parEnd) {
      out += '\n';
      out.append(indent, ' ');
    }
    lineBegin = lineEnd;
  }
}

// The value of an unsigned option. The option library's conversion takes
// "-4294967280" for 16: a negative number wraps round. Here a value whose
// first character after white space is a minus sign is refused as a value
// that is no number, or one too large for the type, already is by the
// library's own conversion, which does the rest.
template <typename T>
class CUnsignedValue : public po::typed_value<T> {
 public:
  CUnsignedValue() : po::typed_value<T>(nullptr) {}

  void xparse(boost::any& store, const std::vector<std::string>& tokens) const override {
    for (const std::string& token : tokens) {
      const std::size_t first = token.find_first_not_of(" \t\n\v\f\r");
      if (first != std::string::npos && token[first] == '-') throw po::invalid_option_value(token);
    }
    po::typed_value<T>::xparse(store, tokens);
  }
};

// As po::value<T>(): the description that it is added to takes ownership.
template <typename T>
po::typed_value<T>* UnsignedValue() {
  return new CUnsignedValue<T>();
}

std::string FirstColumn(const po::option_description& option) {
  return "  " + option.format_name() + ' ' + option.format_parameter();
}

}  // namespace

std::size_t Utf8Length(const std::string& text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); i += CharacterLength(text, i)) ++count;
  return count;
}

std::string FormatOptionDescription(const std::string& description, unsigned indent, unsigned lineLength) {
  // The library keeps the last column free.
  if (lineLength > 1) --lineLength;
  std::string out;
  // Paragraphs are separated by line feeds; empty ones are kept.
  std::size_t start = 0;
  bool first = true;
  while (true) {
    const std::size_t end = description.find('\n', start);
    if (!first) {
      out += '\n';
      out.append(indent, ' ');
    }
    first = false;
    FormatParagraph(out, description.substr(start, end - start), indent, lineLength);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

COptionsDescription::COptionsDescription(const SAppSettings& s, const CLocalization& loc)
    : m_all(kLineLength, kMinDescriptionLength) {
  auto text = [&loc](SStringId id) { return loc.GetString(id); };

  po::options_description general(text(IDS_CONSOLE_ALLOWED_OPTIONS), kLineLength, kMinDescriptionLength);
  const std::string language = s.language.empty() ? std::string(" ") : s.language;
  const std::string modeText =
      FormatText("%s (0 - %s, 1 - RS-232, 2 - TCP)", text(IDS_CONNECTION_TYPE), text(IDS_MODEM_LOW_CASE));
  const std::string portText = FormatText("%s (TCP: %s)", text(IDS_COM_PORT), text(IDS_TCP_ADDRESS));
  const std::string actionText = FormatText("%s, %s (synch - %s)", text(IDS_CONSOLE_ACTION), text(IDS_CONSOLE_REQUIRED),
                                            text(IDS_CONSOLE_SYNCHRONIZATION));
  general.add_options()                                    //
      ("help", text(IDS_CONSOLE_OUTPUT_HELP).c_str())      //
      ("silent,s", text(IDS_CONSOLE_SILENT_MODE).c_str())  //
      ("language,l", po::value<std::string>()->default_value(language, language),
       text(IDS_CONSOLE_LANGUAGE).c_str())                                                                     //
      ("mode,m", UnsignedValue<unsigned>()->default_value(static_cast<unsigned>(s.connection_type)),           //
       modeText.c_str())                                                                                       //
      ("port,p", po::value<std::string>()->default_value(s.com_port, s.com_port), portText.c_str())  //
      ("rfc2217", text(IDS_CONSOLE_RFC2217).c_str())                                                   //
      ("baud,b", UnsignedValue<unsigned>()->default_value(BaudFromSpeedIndex(s.port_speed)),
       text(IDS_EXCHANGE_SPEED).c_str())                                                                           //
      ("address,A", UnsignedValue<unsigned>()->default_value(s.device_address), text(IDS_DEVICE_ADDRESS).c_str())  //
      ("action,a", po::value<std::string>()->required(), actionText.c_str());

  po::options_description modem(text(IDS_CONSOLE_MODEM_OPTIONS), kLineLength, kMinDescriptionLength);
  modem.add_options()  //
      ("phone", po::value<std::string>()->default_value(s.phone_number, s.phone_number),
       text(IDS_PHONE_NUMBER).c_str())                                                                          //
      ("delay,d", UnsignedValue<std::uint16_t>()->default_value(s.modem_delay), text(IDS_MODEM_DELAY).c_str())  //
      ("repeat,r", UnsignedValue<unsigned>()->default_value(static_cast<unsigned>(s.modem_repeat_count)),
       text(IDS_MODEM_REPEAT_COUNT).c_str());

  po::options_description sync(text(IDS_CONSOLE_SYNCHRONIZATION_OPTIONS), kLineLength, kMinDescriptionLength);
  const std::string filterText =
      FormatText("%s (0 - %s, 1 - %s, 2 - %s)", text(IDS_SYNC_FILES), text(IDS_CONSOLE_SYNC_FILTER_ALL),
                 text(IDS_CONSOLE_SYNC_FILTER_CSV), text(IDS_CONSOLE_SYNC_FILTER_ZIP));
  sync.add_options()                                                                                            //
      ("folder,f", po::value<std::string>()->default_value(s.folder, s.folder), text(IDS_SYNC_FOLDER).c_str())  //
      ("filter", UnsignedValue<unsigned>()->default_value(s.files), filterText.c_str());

  m_groups.push_back({text(IDS_CONSOLE_ALLOWED_OPTIONS), general});
  m_groups.push_back({text(IDS_CONSOLE_MODEM_OPTIONS), modem});
  m_groups.push_back({text(IDS_CONSOLE_SYNCHRONIZATION_OPTIONS), sync});
  for (const auto& group : m_groups) m_all.add(group.options);
}

std::string COptionsDescription::Format() const {
  // One first column for all groups, computed as the library does for a
  // description made of groups: each group's width (at least 23, at most up
  // to where the narrowest allowed description starts, plus one blank) is
  // limited and widened once more by the enclosing description.
  const std::size_t limit = kLineLength - kMinDescriptionLength - 1;
  std::size_t width = 23;
  for (const auto& group : m_groups) {
    std::size_t groupWidth = 23;
    for (const auto& option : group.options.options())
      groupWidth = std::max(groupWidth, Utf8Length(FirstColumn(*option)));
    width = std::max(width, std::min(groupWidth, limit) + 1);
  }
  width = std::min(width, limit) + 1;

  std::string out;
  for (const auto& group : m_groups) {
    out += '\n';
    if (!group.caption.empty()) out += group.caption + ":\n";
    for (const auto& option : group.options.options()) {
      const std::string first = FirstColumn(*option);
      out += first;
      if (!option->description().empty()) {
        const std::size_t length = Utf8Length(first);
        if (length >= width) {
          out += '\n';
          out.append(width, ' ');
        } else {
          out.append(width - length, ' ');
        }
        out += FormatOptionDescription(option->description(), static_cast<unsigned>(width), kLineLength);
      }
      out += '\n';
    }
  }
  return out;
}

}  // namespace tarvik
