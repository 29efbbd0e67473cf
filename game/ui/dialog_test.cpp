/*
 * Drives the modal layer through simulated frames and checks who is answered, when, and what stays
 * on screen. Each fixture test starts with a new DialogBox, shows dialogs whose callbacks append
 * to got under a tag, lets time pass with Run, and replies through the probe or the layer's close
 * calls. Dialogs share one panel, one set of buttons and one fade group, so several tests replace
 * a dialog halfway and look for leftovers of the old one. Many waits fall just before or after a
 * delay, so changing a delay in Dialog means revisiting them.
 */
#include "game/ui/dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/headless_host.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/null_audio_device.h"
#include "engine/core/frame.h"
#include "engine/core/trace.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/core/app_preferences.h"
#include "game/core/sound_manager.h"
#include "game/ui/dialog_box.h"
#include "game/ui/dialog_probe.h"
#include "game/ui/dialog_template.h"
#include "game/ui/ui_button.h"
#include "platform/localization_table.h"

using namespace varnel;
using Answer = std::pair<bool, bool>;

namespace {

constexpr Answer kYes{true, false};
constexpr Answer kNo{false, false};
// No and cancel both carry a false response; only didCancel tells them apart.
constexpr Answer kCancel{false, true};

class DialogTest : public ::testing::Test {
 public:
  void SetUp() override { CreateDialogBox(); }

  // A callback that records its answers under `tag`.
  Dialog::Callback Record(std::string tag = "A") {
    return [this, tag](bool response, bool didCancel) {
      got.push_back({tag, {response, didCancel}});
    };
  }
  std::vector<Answer> AnswersOf(const std::string& tag) const {
    std::vector<Answer> out;
    for (auto& [t, a] : got)
      if (t == tag) out.push_back(a);
    return out;
  }
  // mBox stays null until something is shown, so this and the two helpers below are for use after
  // the first show.
  Dialog* box() const { return DialogBox::mInst->mBox.get(); }
  bool panelVisible() const { return box()->dialogPanel->activeInHierarchy(); }
  bool loadingVisible() const { return box()->loadingScreen->activeInHierarchy(); }
  void Run(double seconds) { host.RunFor(seconds); }

  // The host comes first so that it exists before the probe adds its frame hook and is still there
  // when the probe removes it.
  engine::HeadlessHost host;
  DialogProbe probe;
  std::vector<std::pair<std::string, Answer>> got;
};

// How each way of ending a dialog reports, and when.
TEST_F(DialogTest, CallbackTable) {
  struct Case {
    const char* name;
    std::function<void(DialogTest&)> show;
    std::function<void(DialogTest&)> act;
    std::optional<Answer> answer;  // nullopt: no callback at all
    double reportedBy;             // seconds after the act
    // A positive value also checks that nothing was reported this long after the act; 0 skips the
    // check, for answers that may come inside the call itself.
    double notBefore;
  };
  auto message = [](DialogTest& t) { DialogBox::Show("Note", "Body", "OK", t.Record()); };
  auto question = [](DialogTest& t) {
    DialogBox::Show("Ask", "Body", "Yes", "No", t.Record(), false, true);
  };
  // The table expects OK, Yes and No to answer after a closing wait of more than 0.55, while the
  // close button and skipCallbackDelay shorten it to just over 0.1. Auto-close and a covering
  // overlay end the dialog with no callback.
  const std::vector<Case> cases = {
      {"ok", message, [](DialogTest& t) { t.probe.Answer(DialogProbe::Reply::Confirm); }, kYes, 0.7,
       0.55},
      {"yes", question, [](DialogTest& t) { t.probe.Answer(DialogProbe::Reply::Confirm); }, kYes,
       0.7, 0.55},
      {"yes-skip-delay",
       [](DialogTest& t) {
         DialogBox::Show("Ask", "Body", "Yes", "No", t.Record(), false, false, true);
       },
       [](DialogTest& t) { t.probe.Answer(DialogProbe::Reply::Confirm); }, kYes, 0.15, 0.1},
      {"no", question, [](DialogTest& t) { t.probe.Answer(DialogProbe::Reply::Other); }, kNo, 0.7,
       0.55},
      {"close-button", question, [](DialogTest& t) { t.probe.Answer(DialogProbe::Reply::Cancel); },
       kCancel, 0.15, 0.1},
      {"back-key-close", question, [](DialogTest&) { DialogBox::CloseDialogWithCancelCallback(); },
       kCancel, 0, 0},
      {"replaced", message, [](DialogTest&) { DialogBox::Show("Newer", "Body", "OK", nullptr); },
       kCancel, 0, 0},
      {"auto-close",
       [](DialogTest& t) { DialogBox::Show("Note", "Body", "OK", t.Record(), false, true); },
       [](DialogTest&) {}, std::nullopt, 2.1, 0},
      {"overlay-replaces", question, [](DialogTest&) { DialogBox::ShowLoadingScreen("Wait"); },
       std::nullopt, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The reset and the new DialogBox keep the cases apart: "replaced" ends with its newer dialog
    // still up, and the next case must not meet it.
    engine::Frame::Reset();
    CreateDialogBox();
    got.clear();
    c.show(*this);
    Run(0.6);
    ASSERT_TRUE(DialogBox::showingDialog());
    ASSERT_TRUE(panelVisible());
    c.act(*this);
    if (c.notBefore > 0) {
      Run(c.notBefore);
      EXPECT_TRUE(AnswersOf("A").empty());
    }
    // The extra 0.7 lets the fade end before the visibility checks. For "ok" that is 0.55 of
    // silence, then 0.7 - 0.55 + 0.7 = 0.85 more, so the answer is looked for 1.4 after the act.
    Run(c.reportedBy - c.notBefore + 0.7);
    if (c.answer) {
      EXPECT_EQ(AnswersOf("A"), std::vector<Answer>{*c.answer});
    } else {
      EXPECT_TRUE(AnswersOf("A").empty());
    }
    if (std::string(c.name) != "replaced") {
      EXPECT_FALSE(DialogBox::showingDialog());
      EXPECT_FALSE(panelVisible());
    }
  }
}

TEST_F(DialogTest, TwoShowsInARowCancelTheFirstAndShowTheSecond) {
  DialogBox::Show("First", "a", "OK", Record("first"));
  // No frame runs between the two calls, so the first dialog is replaced before its panel comes up
  // and must still get its cancel.
  DialogBox::Show("Second", "b", "Yes", "No", Record("second"));
  Run(0.6);
  EXPECT_EQ(AnswersOf("first"), std::vector<Answer>{kCancel});
  EXPECT_TRUE(AnswersOf("second").empty());
  EXPECT_EQ(box()->title->text(), "SECOND");
  EXPECT_TRUE(panelVisible());
  EXPECT_TRUE(box()->yesButton->gameObject()->activeSelf());
  EXPECT_FALSE(box()->okButton->gameObject()->activeSelf());
}

// The dialog turns its buttons back on while they are hidden; their labels must recover too.
TEST_F(DialogTest, AfterANoTheNextQuestionShowsItsLabelsAtFullAlpha) {
  DialogBox::Show("Quit", "Sure?", "Yes", "No", Record("first"));
  Run(0.6);
  ASSERT_TRUE(probe.Answer(DialogProbe::Reply::Other));
  Run(1.5);
  ASSERT_EQ(AnswersOf("first"), std::vector<Answer>{kNo});
  DialogBox::Show("Quit", "Sure?", "Yes", "No", Record("second"));
  Run(1.5);
  ASSERT_TRUE(panelVisible());
  EXPECT_EQ(box()->noButtonText->color().a, 1.0f);
  EXPECT_EQ(box()->yesButtonText->color().a, 1.0f);
}

TEST_F(DialogTest, AutoCloseHidesOnlyTheDialogItWasScheduledFor) {
  DialogBox::Show("Gone soon", "a", "OK", Record("auto"), false, true);
  Run(0.6);
  EXPECT_FALSE(box()->okButton->gameObject()->activeSelf());  // an auto-close dialog has no button
  Run(0.4);
  // Shown at 1.0 while the first dialog's close is due at 2.0; the check at 2.5 would find this
  // one gone if the timer closed whatever is showing.
  DialogBox::Show("Later", "b", "OK", Record("later"));
  Run(1.5);  // past the first dialog's 2 s
  EXPECT_TRUE(DialogBox::showingDialog());
  EXPECT_TRUE(panelVisible());
  EXPECT_EQ(box()->title->text(), "LATER");
  EXPECT_TRUE(AnswersOf("later").empty());

  // An auto-close dialog alone goes at 2 s without a callback.
  DialogBox::ForceCloseDialogWithCancelCallback();
  got.clear();
  DialogBox::Show("Alone", "a", "OK", Record("alone"), false, true);
  Run(1.9);
  EXPECT_TRUE(DialogBox::showingDialog());
  Run(0.2);
  EXPECT_FALSE(DialogBox::showingDialog());
  EXPECT_FALSE(panelVisible());
  EXPECT_TRUE(got.empty());
}

TEST_F(DialogTest, EachDialogAnswersExactlyOnce) {
  // A back press while the Yes fade runs adds nothing; the Yes answer comes at the fade's end.
  DialogBox::Show("Ask", "q", "Yes", "No", Record("yes-then-back"));
  Run(0.6);
  probe.Answer(DialogProbe::Reply::Confirm);
  Run(0.2);
  DialogBox::CloseDialogWithCancelCallback();
  Run(0.6);
  EXPECT_EQ(AnswersOf("yes-then-back"), std::vector<Answer>{kYes});

  // A back press twice: one answer; a newer dialog during the fade adds nothing, and the old
  // fade's end leaves the newer dialog up.
  DialogBox::Show("Ask", "q", "Yes", "No", Record("back"));
  Run(0.6);
  DialogBox::CloseDialogWithCancelCallback();
  Run(0.1);
  DialogBox::CloseDialogWithCancelCallback();
  DialogBox::Show("Newer", "n", "OK", Record("newer"));
  Run(1.0);
  EXPECT_EQ(AnswersOf("back"), std::vector<Answer>{kCancel});
  EXPECT_TRUE(AnswersOf("newer").empty());
  EXPECT_TRUE(DialogBox::showingDialog());
  EXPECT_TRUE(panelVisible());
  // The old and the new dialog share this group, so a fade left running would show as an alpha
  // below 1.
  EXPECT_EQ(box()->dialogScreenCanvasGroup->alpha(), 1.0f);

  // Replaced while its No fade runs: the No it was given is its answer.
  DialogBox::ForceCloseDialogWithCancelCallback();
  DialogBox::Show("Ask", "q", "Yes", "No", Record("no-then-replaced"));
  Run(0.6);
  probe.Answer(DialogProbe::Reply::Other);
  Run(0.3);
  DialogBox::Show("Newest", "n", "OK", nullptr);
  Run(1.0);
  // The replacement came 0.3 after the tap, before the No was due, so the pending No is delivered
  // in place of the usual cancel.
  EXPECT_EQ(AnswersOf("no-then-replaced"), std::vector<Answer>{kNo});
  EXPECT_EQ(box()->title->text(), "NEWEST");
  EXPECT_TRUE(panelVisible());
}

TEST_F(DialogTest, KeptDialogAnswersAndStaysUntilForceClosed) {
  // The last argument is keepDialog. Such a dialog reports its answer within 0.2 though
  // skipCallbackDelay is false, then stays up with its Yes button disabled.
  DialogBox::Show("Keep", "k", "Yes", "No", Record(), false, false, false, true);
  Run(0.6);
  probe.Answer(DialogProbe::Reply::Confirm);
  Run(0.2);
  EXPECT_EQ(AnswersOf("A"), std::vector<Answer>{kYes});
  EXPECT_EQ(box()->yesButton->state(), UIButton::ButtonState::Disabled);
  Run(1);
  EXPECT_TRUE(DialogBox::showingDialog());
  // An ordinary close leaves the kept dialog up; the forced one further down takes it away in the
  // call itself, as no frame runs before the checks after it.
  DialogBox::CloseDialogWithCancelCallback();
  Run(1);
  EXPECT_TRUE(DialogBox::showingDialog());
  EXPECT_TRUE(panelVisible());
  DialogBox::ForceCloseDialogWithCancelCallback();
  EXPECT_FALSE(DialogBox::showingDialog());
  EXPECT_FALSE(panelVisible());
  EXPECT_EQ(AnswersOf("A"), std::vector<Answer>{kYes});

  // A kept dialog that was never answered reports the cancel when forced closed.
  DialogBox::Show("Keep", "k", "OK", Record("B"), false, false, 2, true);
  Run(0.6);
  DialogBox::ForceCloseDialogWithCancelCallback();
  EXPECT_EQ(AnswersOf("B"), std::vector<Answer>{kCancel});
}

TEST_F(DialogTest, LoadingOverlay) {
  DialogBox::ShowLoadingScreen("Connecting");
  Run(0.6);
  EXPECT_TRUE(DialogBox::showingLoadingScreen());
  EXPECT_TRUE(loadingVisible());
  DialogBox::ShowLoadingScreen("Almost there", true, [] { FAIL() << "ignored while showing"; });
  // A second show of a visible overlay takes over the new text but not the right to cancel, so the
  // flag keeps the false of the first call.
  EXPECT_EQ(box()->loadingText->text(), "Almost there");
  EXPECT_FALSE(box()->canCancelLoadingScreen);

  // A hide followed at once by a show leaves the overlay up.
  DialogBox::HideLoadingScreen();
  // The flag drops at once while the fade still has to run. Showing again before the next frame
  // must stop that fade, or its end would switch the overlay off during the following second.
  EXPECT_FALSE(DialogBox::showingLoadingScreen());
  DialogBox::ShowLoadingScreen("Again");
  Run(1.0);
  EXPECT_TRUE(DialogBox::showingLoadingScreen());
  EXPECT_TRUE(loadingVisible());
  EXPECT_EQ(box()->loadingScreenCanvasGroup->alpha(), 1.0f);

  // A plain hide fades it out and switches it off.
  DialogBox::HideLoadingScreen();
  Run(0.6);
  EXPECT_FALSE(loadingVisible());

  // A two-button dialog hides the overlay first.
  DialogBox::ShowLoadingScreen("Busy");
  Run(0.6);
  DialogBox::Show("Ask", "q", "Yes", "No", Record());
  EXPECT_FALSE(DialogBox::showingLoadingScreen());
  Run(0.6);
  EXPECT_FALSE(loadingVisible());
  EXPECT_TRUE(panelVisible());

  // Hiding an overlay that is not up leaves a showing dialog counted as showing.
  DialogBox::HideLoadingScreen();
  EXPECT_TRUE(DialogBox::showingDialog());
  DialogBox::CloseDialogWithCancelCallback();
  EXPECT_EQ(AnswersOf("A"), std::vector<Answer>{kCancel});
}

TEST_F(DialogTest, BackKeyCancelsTheOverlayAndRunsItsOwnActionLater) {
  std::vector<std::string> ran;
  DialogBox::ShowLoadingScreen("First", true, [&] { ran.push_back("first"); });
  Run(0.6);
  host.PressBack();
  // The key is pressed at 0.6 and the action is not yet due at 0.7. By 1.3 it has run although the
  // second overlay is up by then, so a pending action stays with the overlay that was cancelled.
  Run(0.1);
  EXPECT_FALSE(DialogBox::showingLoadingScreen());
  EXPECT_TRUE(ran.empty());
  // A newer overlay with its own action comes up before the first action is due.
  DialogBox::ShowLoadingScreen("Second", true, [&] { ran.push_back("second"); });
  Run(0.6);
  EXPECT_EQ(ran, std::vector<std::string>{"first"});
  EXPECT_TRUE(DialogBox::showingLoadingScreen());
  EXPECT_TRUE(loadingVisible());
  Run(2);
  EXPECT_EQ(ran, std::vector<std::string>{"first"});

  // An overlay that may not be cancelled ignores the key and leaves it to others.
  DialogBox::HideLoadingScreen();
  DialogBox::ShowLoadingScreen("Stuck", false);
  Run(0.6);
  host.PressBack();
  Run(0.1);
  EXPECT_TRUE(DialogBox::showingLoadingScreen());
}

TEST_F(DialogTest, ToastHideIsRescheduledByANewerToast) {
  DialogBox::ShowToastMessage("One", 3);
  Run(1);
  DialogBox::ShowToastMessage("Two", 3);
  EXPECT_EQ(box()->toastText->text(), "Two");
  // The first toast was due to go at 3 and the second is due at 1 + 3 = 4. At 3.9 the line is
  // still at full alpha; at 4.6 its fade is over as well.
  Run(2.9);  // 3.9 s after the first
  EXPECT_TRUE(box()->toastScreen->activeSelf());
  EXPECT_EQ(box()->toastScreenCanvasGroup->alpha(), 1.0f);
  Run(0.7);
  EXPECT_FALSE(box()->toastScreen->activeSelf());
  EXPECT_FALSE(DialogBox::showingDialog());
}

TEST_F(DialogTest, TitleIsUpperCasedByTheLanguageRules) {
  auto& table = platform::LocalizationTable::Shared();
  // The table is shared, so the language is put back at the end; EXPECT rather than ASSERT lets
  // that line run even after a mismatch.
  const std::string before = table.CurrentLanguage();
  table.SetLanguage("de");
  DialogBox::Show("straße élan", "b", "OK", nullptr);
  // One ß becomes two letters and é takes two bytes in UTF-8, so a byte-by-byte conversion would
  // fail here.
  EXPECT_EQ(box()->title->text(), "STRASSE ÉLAN");
  table.SetLanguage(before);
}

TEST_F(DialogTest, TraceLinesAndTheProbeRecord) {
  engine::Trace::SetEnabled(true);
  testing::internal::CaptureStdout();
  DialogBox::Show("Quit game", "Sure?", "Yes", "No", Record(), false, true);
  Run(0.6);
  probe.Answer(DialogProbe::Reply::Other);
  Run(1);
  const std::string out = testing::internal::GetCapturedStdout();
  // Tracing is switched off before the checks, so an ASSERT that leaves the test early cannot
  // leave it on.
  engine::Trace::SetEnabled(false);
  EXPECT_NE(out.find(" dialog-shown question QUIT GAME\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" dialog-answered false false\n"), std::string::npos) << out;

  ASSERT_TRUE(probe.lastDialog());
  EXPECT_EQ(probe.lastDialog()->kind, DialogKind::Question);
  EXPECT_EQ(probe.lastDialog()->title, "QUIT GAME");
  EXPECT_EQ(probe.lastDialog()->confirmLabel, "Yes");
  EXPECT_EQ(probe.lastDialog()->otherLabel, "No");
  EXPECT_TRUE(probe.lastDialog()->cancellable);
  EXPECT_EQ(probe.answers(), std::vector<Answer>{kNo});
}

TEST_F(DialogTest, ProbeWaitsForAFadingInDialog) {
  EXPECT_FALSE(probe.Answer(DialogProbe::Reply::Confirm));  // nothing showing
  DialogBox::Show("Ask", "q", "Yes", "No", Record());
  // True here means queued: no frame has run, so the panel is still off. The 1.5 then covers the
  // fade-in, the button coming to rest and the wait before the No is reported.
  EXPECT_TRUE(probe.Answer(DialogProbe::Reply::Other));  // before its panel is up
  Run(1.5);
  EXPECT_EQ(AnswersOf("A"), std::vector<Answer>{kNo});
}

TEST_F(DialogTest, ProbeAnswersEveryDialogWhenAskedTo) {
  probe.AutoAnswer(DialogProbe::Reply::Confirm);
  DialogBox::Show("One", "a", "OK", [&](bool r, bool c) {
    got.push_back({"one", {r, c}});
    // Showing from inside a callback gives a dialog with a new serial, which is what lets the
    // automatic reply act a second time.
    DialogBox::Show("Two", "b", "Yes", "No", Record("two"));
  });
  Run(3);
  EXPECT_EQ(AnswersOf("one"), std::vector<Answer>{kYes});
  EXPECT_EQ(AnswersOf("two"), std::vector<Answer>{kYes});
  EXPECT_EQ(probe.shown(DialogKind::Message).size(), 1u);
  EXPECT_EQ(probe.shown(DialogKind::Question).size(), 1u);
}

TEST_F(DialogTest, ShowPlaysTheSlideThenTheTap) {
  AppPreferences::UseMemoryStore();
  auto device = std::make_unique<engine::NullAudioDevice>();
  // Audio takes ownership of the device, so this pointer is for use only until the
  // SetDevice(nullptr) at the end.
  engine::NullAudioDevice* audio = device.get();
  engine::Audio::SetDevice(std::move(device));
  SoundManager::Create();
  DialogBox::Show("Note", "Body", "OK", nullptr);
  std::vector<std::string> clips;
  // No frame has run, so both clips were started inside Show.
  for (const auto& r : audio->records()) clips.push_back(r.clip);
  EXPECT_EQ(clips, (std::vector<std::string>{"FX/Slide", "FX/ButtonTap"}));
  engine::Frame::Reset();
  engine::Audio::SetDevice(nullptr);
}

// A plain TEST: without the fixture no DialogBox is created here, and the first calls meet a null
// instance.
TEST(DialogBoxWithout, AnInstanceOrADialogDoesNothing) {
  engine::HeadlessHost host;
  DialogBox::Show("T", "b", "OK", [](bool, bool) { FAIL(); });
  DialogBox::ShowLoadingScreen("x");
  EXPECT_FALSE(DialogBox::showingDialog());
  EXPECT_FALSE(DialogBox::showingLoadingScreen());

  // A template without a Dialog gives nothing, and its object is thrown away.
  DialogBox* box = CreateDialogBox();
  box->dialogTemplate = [](engine::GameObject* parent) {
    return engine::GameObject::Create("NotADialog", parent);
  };
  DialogBox::Show("T", "b", "OK", [](bool, bool) { FAIL(); });
  EXPECT_FALSE(DialogBox::showingDialog());
  EXPECT_EQ(DialogBox::Box(), nullptr);
  host.Step();
  EXPECT_EQ(box->gameObject()->childCount(), 0u);
}

}  // namespace

namespace {

// A plain button on a canvas beneath the dialog layer, counting its clicks.
engine::GameObject* ButtonUnderTheDialogs(int& clicks) {
  // Sort order -10 puts this canvas below the dialog layer's default of 100. The counter is held
  // by reference and must outlive the button's use.
  engine::GameObject* canvas = engine::CreateCanvas("Menu", -10)->gameObject();
  engine::GameObject* button = engine::CreateUIObject("Play", canvas);
  engine::RectOf(button)->SetSizeDelta({400, 160});
  button->AddComponent<engine::Image>();
  button->AddComponent<engine::Button>()->onClick.Subscribe([&clicks] { ++clicks; });
  return button;
}

}  // namespace

TEST_F(DialogTest, ATapUnderAModalDialogDoesNothingAndLandsOnceTheDialogIsGone) {
  int clicks = 0;
  ButtonUnderTheDialogs(clicks);
  Run(0.1);
  // This first tap proves the button can be reached, so the refused tap below can be put down to
  // the dialog.
  ASSERT_TRUE(host.Tap("Menu/Play"));
  Run(0.1);
  EXPECT_EQ(clicks, 1);

  DialogBox::Show("Quit", "Leave the table?", "Yes", "No", Record());
  Run(1.5);
  ASSERT_TRUE(panelVisible());
  // The dialog's scrim covers the whole window: no point of the button takes a finger.
  EXPECT_FALSE(host.Tap("Menu/Play"));
  Run(0.5);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(got.empty());

  ASSERT_TRUE(probe.Answer(DialogProbe::Reply::Other));
  Run(1.5);
  EXPECT_EQ(AnswersOf("A"), std::vector<Answer>{kNo});
  ASSERT_TRUE(host.Tap("Menu/Play"));
  Run(0.1);
  // 2 and not 3: the tap made under the dialog was refused, not saved for later.
  EXPECT_EQ(clicks, 2);
}
