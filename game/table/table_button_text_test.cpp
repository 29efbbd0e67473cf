// Every caption of the table's buttons fits its button in each of the six languages, measured
// as the label lays its text out: a long translation shrinks rather than running past the edge.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/headless_host.h"
#include "engine/core/screen.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/table/table_test_launch.h"
#include "platform/localization_table.h"

namespace varnel {
namespace {

using engine::GameObject;

// The labels that caption a button: under it, but not under a button of their own.
void CollectCaptions(GameObject* o, std::vector<engine::Label*>& out) {
  for (std::size_t i = 0; i < o->childCount(); ++i) {
    GameObject* child = o->GetChild(i);
    // A nested button is skipped with everything under it, because CollectButtons lists it
    // separately and its captions must fit that button, not this one.
    if (child->GetComponent<engine::Button>()) continue;
    if (auto* label = child->GetComponent<engine::Label>()) out.push_back(label);
    // The search goes on below a label too, so a caption nested in another label is also measured.
    CollectCaptions(child, out);
  }
}

// Walks the tree from `o` itself and carries on below each button it finds, so buttons inside
// buttons are listed as well.
void CollectButtons(GameObject* o, std::vector<GameObject*>& out) {
  if (o->GetComponent<engine::Button>()) out.push_back(o);
  for (std::size_t i = 0; i < o->childCount(); ++i) CollectButtons(o->GetChild(i), out);
}

// Builds the path from the root down, such as "Table/Panel/Text", so a failure tells equally named
// labels apart.
std::string PathOf(const GameObject* o) {
  std::string path = o->name();
  for (o = o->parent(); o; o = o->parent()) path = o->name() + "/" + path;
  return path;
}

// The language and the screen size are shared by the whole process, so TearDown puts back English
// and 1920x1080 for the tests that follow.
class TableButtonText : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::LocalizationTable::Shared().Initialise(std::filesystem::path(VARNEL_SOURCE_DIR) /
                                                     "assets");
  }
  void TearDown() override {
    platform::LocalizationTable::Shared().SetLanguage("en");
    engine::Screen::SetSize(1920, 1080);
  }
};

TEST_F(TableButtonText, EveryCaptionFitsItsButtonInEveryLanguage) {
  for (std::string_view language : platform::LocalizationTable::kLanguages) {
    for (std::pair<int, int> size : {std::pair{1280, 720}, std::pair{720, 1280}}) {
      const std::string where = std::string(language) + " " + std::to_string(size.first) + "x" +
                                std::to_string(size.second);
      SCOPED_TRACE(where);
      // Language and size are set before the table boots, so the scene is built with both in
      // place.
      platform::LocalizationTable::Shared().SetLanguage(language);
      engine::Screen::SetSize(size.first, size.second);
      engine::HeadlessHost host;
      ASSERT_NE(testing::BootTable(host, {}), nullptr);
      host.Step();
      std::vector<GameObject*> buttons;
      CollectButtons(engine::HeadlessHost::Find("Table"), buttons);
      // Without a minimum count, a search that found nothing would let the loops below pass
      // unchecked.
      ASSERT_GT(buttons.size(), 10u);
      int captions = 0;
      for (GameObject* button : buttons) {
        std::vector<engine::Label*> labels;
        CollectCaptions(button, labels);
        const engine::RectTransform* buttonRect = engine::RectOf(button);
        for (engine::Label* label : labels) {
          if (label->text().empty()) continue;
          ++captions;
          const engine::RectTransform* rect = engine::RectOf(label->gameObject());
          // A wrapping label is measured at its own width, so that need.y includes the lines it
          // breaks into.
          const engine::Vector2 need = label->PreferredSize(label->wrap() ? rect->width() : 0);
          // The narrower rect decides: a label 300 wide in a button 200 wide has room for 200. The
          // extra 0.5 below absorbs rounding.
          const float room = std::min(rect->width(), buttonRect->width());
          EXPECT_LE(need.x, room + 0.5f) << PathOf(label->gameObject()) << " \"" << label->text()
                                         << "\" needs " << need.x << " of " << room;
          EXPECT_LE(need.y, std::min(rect->height(), buttonRect->height()) + 0.5f)
              << PathOf(label->gameObject()) << " \"" << label->text() << "\"";
        }
      }
      // Empty labels are not counted, so this proves that real text was measured.
      EXPECT_GT(captions, 10);
    }
  }
}

}  // namespace
}  // namespace varnel
