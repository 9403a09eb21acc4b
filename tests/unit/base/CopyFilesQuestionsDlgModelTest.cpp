/*
 * Tests the model behind the file-exists question without opening a window: its texts, the answer
 * of each button, which buttons a set of flags shows, and where they are placed. The order of
 * Buttons() ties the tests together, since expected texts, answers and places are matched to it by
 * index. Texts are first checked in the default language and then from an XML file written for the
 * test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TempDir.h"
#include "core/base/CopyFilesQuestionsDlgModel.h"
#include "core/base/Localization.h"

using namespace tarvik;

namespace {
using Model = CCopyFilesQuestionsDlgModel;
using Q = IFileExistsQuestion;
using Place = Model::SPlace;
}  // namespace

TEST(CopyFilesQuestionsDlgModel, TextsAndAnswers) {
  const CLocalization localization;
  EXPECT_EQ(Model::Caption(localization), "Копирование");
  EXPECT_EQ(Model::Message(localization, "2024_05_01.csv"),
            "Файл \"2024_05_01.csv\" уже существует. Выберите действие, которое необходимо применить.");
  // A name with a percent sign is shown as it is.
  EXPECT_NE(Model::Message(localization, "100%s.csv").find("\"100%s.csv\" "), std::string::npos);

  // Listed in the order of Buttons(). A button added or moved there has to be followed here and in
  // the places of the Layout test.
  const struct {
    const char* text;
    int answer;
  } expected[] = {{"Дописать", Q::kAppend},      {"Дописать все", Q::kAppendAll},
                  {"Перезаписать", Q::kRewrite}, {"Перезаписать все", Q::kRewriteAll},
                  {"Пропустить", Q::kSkip},      {"Пропустить все", Q::kSkipAll},
                  {"Отмена", Q::kCancel}};
  const auto buttons = Model::Buttons();
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    EXPECT_EQ(localization.GetString(buttons[i].text), expected[i].text) << i;
    EXPECT_EQ(buttons[i].answer, expected[i].answer) << i;
  }
  // Closing the window without choosing a button counts as Cancel.
  EXPECT_EQ(Model::kClosedAnswer, Q::kCancel);
}

// The signature removal's question shows Rewrite, Rewrite all, Skip, Skip all
// and Cancel, with no Append buttons.
TEST(CopyFilesQuestionsDlgModel, VisibleButtons) {
  std::vector<std::string_view> shown;
  for (const auto& button : Model::Buttons()) {
    if (Model::IsVisible(button, Q::kNoAppendButtons)) shown.push_back(button.objectName);
  }
  EXPECT_EQ(shown, (std::vector<std::string_view>{"buttonRewrite", "buttonRewriteAll", "buttonSkip", "buttonSkipAll",
                                                  "buttonCancel"}));
  // The full set of flags hides nothing, so each button must belong to at least one group.
  for (const auto& button : Model::Buttons()) EXPECT_TRUE(Model::IsVisible(button, Q::kAllButtons));
}

TEST(CopyFilesQuestionsDlgModel, Layout) {
  // Buttons 100 × 20 below a label at (7, 7), 34 high: the first row is at 61,
  // the second at 86.
  const Place hidden{};
  // The label ends at 7 + 34 = 41 and the first row starts 20 below, at 61. Buttons stand 5 apart,
  // so the columns are 7, 112, 217 and 322 and the second row is at 61 + 20 + 5 = 86. Hidden
  // buttons leave no gap, and a fifth visible button starts the second row.
  const struct {
    const char* name;
    unsigned groups;
    // One place per button in the order of Buttons(), hidden ones included. A hidden button keeps
    // the default place, which is why the case without any groups can use empty braces.
    std::array<Place, 7> places;
  } cases[] = {
      {"all: four in the first row, Skip pair and Cancel in the second",
       Q::kAllButtons,
       {{{true, 7, 61},
         {true, 112, 61},
         {true, 217, 61},
         {true, 322, 61},
         {true, 7, 86},
         {true, 112, 86},
         {true, 217, 86}}}},
      {"no Append: Rewrite and Skip pairs in the first row, Cancel below",
       Q::kNoAppendButtons,
       {{hidden, hidden, {true, 7, 61}, {true, 112, 61}, {true, 217, 61}, {true, 322, 61}, {true, 7, 86}}}},
      {"Skip pair and Cancel in one row",
       Q::kSkipButtons | Q::kCancelButton,
       {{hidden, hidden, hidden, hidden, {true, 7, 61}, {true, 112, 61}, {true, 217, 61}}}},
      {"Append and Skip pairs without Cancel",
       Q::kAppendButtons | Q::kSkipButtons,
       {{{true, 7, 61}, {true, 112, 61}, hidden, hidden, {true, 217, 61}, {true, 322, 61}, hidden}}},
      {"Cancel alone", Q::kCancelButton, {{hidden, hidden, hidden, hidden, hidden, hidden, {true, 7, 61}}}},
      {"nothing", 0, {}},
  };
  for (const auto& c : cases) {
    // The arguments after the groups are the button's width and height, the label's left and top,
    // and the label's height.
    EXPECT_EQ(Model::Layout(c.groups, 100, 20, 7, 7, 34), c.places) << c.name;
  }
}

TEST(CopyFilesQuestionsDlgModel, TextsOfTheActiveLanguage) {
  TempDir dir;
  // Just the two keys this test asks for are defined. The "%s" in the value marks where the file
  // name goes.
  dir.Write("English.xml",
            "<language><resource><key>IDS_COPY_QUESTION</key><value>File \"%s\" exists.</value></resource>"
            "<resource><key>IDS_SKIP</key><value>Skip</value></resource></language>");
  CLocalization localization(dir.path());
  localization.SetLanguage("English");
  EXPECT_EQ(Model::Message(localization, "a.csv"), "File \"a.csv\" exists.");
  // Index 4 is the Skip button, as in the list of expected answers above.
  EXPECT_EQ(localization.GetString(Model::Buttons()[4].text), "Skip");
}
