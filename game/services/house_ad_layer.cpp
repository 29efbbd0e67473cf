/*
 * Draws the house advertisements and the consent question on one lasting canvas and serves as the
 * presenter of platform::HouseAds. Awake claims the single instance, builds all widgets hidden and
 * then registers; later requests only fill in and show what Build made. At most one full-screen
 * view (view_) and one question (formAnswered_) are pending, each holding the callback that is
 * owed an answer. Update runs the countdowns, grants the reward and handles the back key, and with
 * autopilot on it answers by queued taps. Endings clear the pending state before they call back,
 * so a callback may start the next request.
 */
#include "game/services/house_ad_layer.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/assets/fonts.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_renderer.h"
#include "game/ui/fit_text.h"
#include "game/ui/style_library.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_root_scaler.h"
#include "platform/localization_table.h"

namespace varnel {

namespace {
using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr int kSortOrder = 300;  // above the dialog layer
constexpr Color kBackdrop{0.01f, 0.02f, 0.03f, 0.94f};
constexpr Color kCreative{0.07f, 0.30f, 0.20f, 1};
constexpr Color kCreativeRim{0.95f, 0.78f, 0.30f, 1};
constexpr Color kBannerFace{0.06f, 0.10f, 0.18f, 0.97f};
constexpr Color kTag{0.98f, 0.80f, 0.20f, 1};
constexpr Color kInk{0.18f, 0.13f, 0.09f, 1};
constexpr Color kPaper{0.97f, 0.94f, 0.86f, 1};
constexpr Color kClose{0.62f, 0.16f, 0.14f, 1};

// The creatives' and the consent form's copy belongs to the ad networks, not to the app's text
// table: it lives in its own table, in the app's current language.
const platform::LocalizationTable& AdTexts() {
  static platform::LocalizationTable table;
  // The static initializer loads the table once, on the first call. A failed load is logged and
  // not tried again; Txt then falls back to showing the keys.
  static const bool loaded = [] {
    std::string error;
    if (!table.LoadFromFile(engine::Paths::AssetsDir() / "ads/texts.csv", &error))
      VLOG_WARN("house ads: " << error);
    return true;
  }();
  (void)loaded;
  return table;
}

std::string Txt(std::string_view key) {
  const auto& texts = AdTexts();
  // An empty text in the current language counts as missing. The order is current language, then
  // English, then the key itself, so a text found in neither language shows as, for example,
  // HOUSEAD_TITLE.
  if (auto own = texts.Find(key, platform::LocalizationTable::Shared().CurrentLanguage()))
    if (!own->empty()) return *own;
  return texts.Find(key, "en").value_or(std::string(key));
}

GameObject* Node(const char* name, GameObject* parent, Vector2 size, Vector2 position = {}) {
  GameObject* o = engine::CreateUIObject(name, parent);
  engine::RectOf(o)->SetSizeDelta(size);
  engine::RectOf(o)->SetAnchoredPosition(position);
  return o;
}

GameObject* Stretched(const char* name, GameObject* parent, float inset = 0) {
  GameObject* o = engine::CreateUIObject(name, parent);
  engine::RectOf(o)->SetAnchors({0, 0}, {1, 1});
  engine::RectOf(o)->Stretch(inset, inset, inset, inset);
  return o;
}

engine::Image* Fill(GameObject* o, Color color, float radius = 0) {
  auto* image = o->AddComponent<engine::Image>();
  image->SetColor(color);
  image->SetCornerRadius(radius);
  return image;
}

engine::Label* Text(GameObject* o, float size, Color color, int style = engine::kFontRegular) {
  auto* label = o->AddComponent<engine::Label>();
  label->SetFontSize(size);
  label->SetColor(color);
  label->SetFontStyle(style);
  label->SetAlignment(engine::TextAlign::Center);
  label->SetVerticalAlignment(engine::TextVAlign::Middle);
  label->SetWrap(true);
  // Labels sit on top of buttons such as the close button; they must not catch the tap meant for
  // the button beneath.
  label->SetRaycastTarget(false);
  return label;
}

// A horizontal band across its parent: anchored at height `y` (0 bottom, 1 top) with side
// insets, so it narrows with a narrow window.
GameObject* Band(const char* name, GameObject* parent, float y, float height, float inset) {
  GameObject* o = engine::CreateUIObject(name, parent);
  auto* rt = engine::RectOf(o);
  rt->SetAnchors({0, y}, {1, y});
  // The anchors already span the parent's width, so the horizontal size is a difference from it:
  // in a parent 1000 wide an inset of 60 gives -120 and leaves a band of 880.
  rt->SetSizeDelta({-2 * inset, height});
  rt->SetAnchoredPosition({0, 0});
  return o;
}

GameObject* Button(const char* name, GameObject* parent, Vector2 size, const std::string& text,
                   bool primary) {
  GameObject* o = Node(name, parent, size);
  // Half the height as corner radius gives fully rounded ends: 52 for the 104 high consent
  // buttons.
  Fill(o, primary ? Color{0.18f, 0.58f, 0.30f, 1} : kPaper, size.y / 2);
  auto* button = o->AddComponent<UIButton>();
  button->_style = SharedStyle<UIButtonStyle>(primary ? "PrimaryButton" : "SecondaryButton");
  button->_hasAnimationOnEnable = false;
  Text(Stretched("Text", o), 38, primary ? Color::White() : kInk, engine::kFontBold)->SetText(text);
  return o;
}

}  // namespace

void HouseAdLayer::TapThroughHitTest(GameObject* o) {
  // Taps the middle of the object's screen rectangle: at x 800 and y 40 with a size of 96 by 96
  // that is (848, 88). The down and up events are only queued here, so the press takes effect when
  // the input is processed, not when this returns, and the object must be on screen and uncovered
  // to receive it.
  const engine::ClipRect r = engine::UIRenderer::ScreenRectOf(engine::RectOf(o));
  for (auto type : {engine::PointerEvent::Type::Down, engine::PointerEvent::Type::Up}) {
    engine::PointerEvent e;
    e.type = type;
    e.position = {r.x + r.width / 2.0f, r.y + r.height / 2.0f};
    engine::Input::QueuePointer(e);
  }
}

namespace {

double Now() {
  // Unscaled, so the countdowns do not depend on the speed of game time. All the times stored by
  // this layer come from here and can be subtracted from one another.
  return engine::Time::unscaledTime();
}

const char* KindName(platform::HouseAdKind kind) {
  switch (kind) {
    case platform::HouseAdKind::Interstitial:
      return "interstitial";
    case platform::HouseAdKind::AppOpen:
      return "app-open";
    case platform::HouseAdKind::Rewarded:
      return "rewarded";
  }
  // Reached only by a value outside the listed kinds; the trace then still gets a word.
  return "unknown";
}

}  // namespace

bool HouseAdLayer::autopilot = false;
engine::Ref<HouseAdLayer> HouseAdLayer::instance;

HouseAdLayer* HouseAdLayer::Create() {
  if (instance) return instance.get();
  engine::Canvas* canvas = engine::CreateCanvas("AdsCanvas", kSortOrder);
  // Like the dialog layer: the whole reference area stays on screen at any window shape.
  FitRootCanvasToAnyWindow(canvas, false);
  return canvas->gameObject()->AddComponent<HouseAdLayer>();
}

void HouseAdLayer::Awake() {
  // A second layer removes itself before it builds or registers anything, so the first stays both
  // the instance and the presenter.
  if (instance && instance.get() != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
  engine::DontDestroyOnLoad(gameObject());
  // Built before registering, because a presenter may be asked to show something at once and the
  // show methods use these widgets without testing them.
  Build();
  platform::HouseAds::SetPresenter(this);
}

void HouseAdLayer::OnDestroy() {
  // A duplicate destroyed by Awake comes through here too and must not clear the living layer's
  // instance.
  if (instance.get() != this) return;
  instance.reset();
  // Unregisters only itself; a presenter set by someone else in the meantime stays.
  if (platform::HouseAds::Presenter() == this) platform::HouseAds::SetPresenter(nullptr);
}

void HouseAdLayer::Build() {
  // The widgets wake once the whole tree and their settings are in place.
  engine::BuildScope scope;
  GameObject* root = gameObject();
  // Banners: one strip per network, at the bottom centre.
  for (const char* network : {"first", "second"}) {
    GameObject* strip = Node("Banner", root, {512, 80});
    strip->SetName(std::string("Banner_") + network);
    auto* rt = engine::RectOf(strip);
    rt->SetAnchors({0.5f, 0}, {0.5f, 0});
    // With the pivot at the bottom centre, a strip resized by ShowBanner grows upwards and to both
    // sides and stays on the bottom edge.
    rt->SetPivot({0.5f, 0});
    Fill(strip, kBannerFace, 10);
    GameObject* tag = Node("Tag", strip, {64, 36}, {0, 0});
    engine::RectOf(tag)->SetAnchors({0, 0.5f}, {0, 0.5f});
    engine::RectOf(tag)->SetAnchoredPosition({44, 0});
    Fill(tag, kTag, 8);
    Text(Stretched("Text", tag), 22, kInk, engine::kFontBold)->SetText(Txt("HOUSEAD_TAG"));
    GameObject* card = Node("Card", strip, {40, 56});
    engine::RectOf(card)->SetAnchors({1, 0.5f}, {1, 0.5f});
    engine::RectOf(card)->SetAnchoredPosition({-40, 0});
    card->AddComponent<engine::Image>()->SetSprite(std::string_view("cards/back"));
    GameObject* line = Stretched("Text", strip);
    engine::RectOf(line)->Stretch(84, 4, 76, 4);
    Text(line, 26, Color::White(), engine::kFontBold)->SetText(Txt("HOUSEAD_BANNER"));
    // The strip takes the network's banner size: its line shrinks until it fits.
    auto* fit = line->AddComponent<FitText>();
    fit->maxSize = 26;
    fit->minSize = 12;
    strip->SetActive(false);
    banners_[network] = strip;
  }

  // The full-screen creative.
  GameObject* screen = Stretched("HouseAd", root);
  Fill(screen, kBackdrop);
  GameObject* rim = Stretched("Creative", screen, 48);
  Fill(rim, kCreativeRim, 40);
  GameObject* face = Stretched("Face", rim, 8);
  Fill(face, kCreative, 34);
  const float fan[] = {16, 6, -6, -16};
  for (int i = 0; i < 4; ++i) {
    // The centres lie at x -150, -50, 50 and 150. The cards are 150 wide, so neighbours overlap by
    // about 50, and the angles from 16 to -16 spread them like a hand.
    GameObject* c = Node("Card", face, {150, 210}, {-150.0f + 100.0f * i, 90});
    engine::RectOf(c)->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    c->AddComponent<engine::Image>()->SetSprite(std::string_view("cards/back"));
    c->transform()->SetLocalEulerAngles({0, 0, fan[i]});
  }
  adTitle_ = Text(Band("Title", face, 0.84f, 130, 60), 84, Color::White(), engine::kFontBold);
  adBody_ = Text(Band("Body", face, 0.24f, 150, 80), 40, Color{0.92f, 0.96f, 0.92f, 1});
  countdown_ = Text(Band("Countdown", face, 0.10f, 70, 80), 36, kTag, engine::kFontBold);
  // A rewarded view's countdown as a bar that fills to its end.
  GameObject* bar = Band("Progress", face, 0.045f, 18, 220);
  Fill(bar, {0, 0, 0, 0.35f}, 9);
  GameObject* fill = Stretched("Fill", bar);
  progressFill_ = Fill(fill, kTag, 9);
  // As a filled image the bar keeps its full size and Update reveals a share of it, from 0 to 1.
  progressFill_->SetType(engine::Image::Type::Filled);
  progressFill_->SetFillMethod(engine::Image::FillMethod::Horizontal);
  progressFill_->SetFillAmount(0);
  progress_ = bar;
  GameObject* tag = Node("Tag", face, {96, 48});
  engine::RectOf(tag)->SetAnchors({0, 1}, {0, 1});
  engine::RectOf(tag)->SetAnchoredPosition({90, -60});
  Fill(tag, kTag, 10);
  adTag_ = Text(Stretched("Text", tag), 28, kInk, engine::kFontBold);
  GameObject* close = Node("CloseButton", face, {96, 96});
  engine::RectOf(close)->SetAnchors({1, 1}, {1, 1});
  engine::RectOf(close)->SetAnchoredPosition({-70, -70});
  Fill(close, kClose, 48);
  auto* closeButton = close->AddComponent<UIButton>();
  closeButton->_hasAnimationOnEnable = false;
  Text(Stretched("Text", close), 44, Color::White(), engine::kFontBold)->SetText("X");
  // The button handlers below share this Ref, so a press that arrives after the layer is destroyed
  // does nothing.
  engine::Ref<HouseAdLayer> self(this);
  closeButton->onButtonPressAction.Subscribe([self] {
    if (self) self->CloseView();
  });
  close->SetActive(false);
  closeButton_ = close;
  screen->SetActive(false);
  fullScreen_ = screen;

  // The consent question: a panel like the dialogs', as wide as the window allows.
  GameObject* form = Stretched("ConsentForm", root);
  Fill(form, {0.02f, 0.05f, 0.06f, 0.72f});
  GameObject* panel = Band("Panel", form, 0.5f, 640, 0);
  // Band stretches the panel over the parent's width; anchoring it to the centre makes the size
  // delta its real size. Update relies on that when it narrows the panel, and it finds the panel
  // as the form's first child, so nothing may be added to the form before it.
  engine::RectOf(panel)->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  engine::RectOf(panel)->SetSizeDelta({1180, 640});
  Fill(panel, kPaper, 38);
  formTitle_ = Text(Band("Title", panel, 0.86f, 100, 40), 54, kInk, engine::kFontBold);
  Fill(Band("Rule", panel, 0.76f, 4, 120), {0, 0, 0, 0.12f}, 2);
  formBody_ = Text(Band("Body", panel, 0.50f, 250, 60), 36, kInk);
  GameObject* yes = Button("ConsentButton", panel, {440, 104}, Txt("CONSENT_AGREE"), true);
  engine::RectOf(yes)->SetAnchors({0.5f, 0}, {0.5f, 0});
  engine::RectOf(yes)->SetAnchoredPosition({-240, 100});
  GameObject* no = Button("DeclineButton", panel, {440, 104}, Txt("CONSENT_DISAGREE"), false);
  engine::RectOf(no)->SetAnchors({0.5f, 0}, {0.5f, 0});
  engine::RectOf(no)->SetAnchoredPosition({240, 100});
  yes->GetComponent<UIButton>()->onButtonPressAction.Subscribe([self] {
    if (self) self->AnswerForm(true);
  });
  no->GetComponent<UIButton>()->onButtonPressAction.Subscribe([self] {
    if (self) self->AnswerForm(false);
  });
  consentYes_ = yes;
  consentNo_ = no;
  form->SetActive(false);
  consentForm_ = form;
}

bool HouseAdLayer::showingBanner() const {
  return std::any_of(banners_.begin(), banners_.end(),
                     [](const auto& entry) { return entry.second && entry.second->activeSelf(); });
}

bool HouseAdLayer::showingBanner(const std::string& network) const {
  auto it = banners_.find(network);
  return it != banners_.end() && it->second && it->second->activeSelf();
}

void HouseAdLayer::ShowBanner(const std::string& network, platform::AdSize size) {
  auto it = banners_.find(network);
  if (it == banners_.end() || !it->second) return;
  // The banner size is scaled from the network's units to canvas units on every show, replacing
  // the 512 by 80 set in Build.
  engine::RectOf(it->second.get())
      ->SetSizeDelta({size.width * kBannerScale, size.height * kBannerScale});
  it->second->SetActive(true);
}

void HouseAdLayer::HideBanner(const std::string& network) {
  auto it = banners_.find(network);
  if (it != banners_.end() && it->second) it->second->SetActive(false);
}

void HouseAdLayer::ShowFullScreen(const platform::HouseAdRequest& request,
                                  std::function<void()> earned, std::function<void(bool)> closed) {
  // One creative at a time: one still up ends as closed early.
  if (view_) {
    // Taken out and cleared before the callback runs, so the callback does not find the old view
    // still pending. The value passed is whether a reward was earned, which is false for an
    // interstitial cut off this way, whereas CloseView reports true for one.
    auto previous = std::move(*view_);
    view_.reset();
    if (previous.closed) previous.closed(previous.rewardEarned);
  }
  // The final false is rewardEarned; Update turns it true once the watching time is over.
  view_ = View{request, std::move(earned), std::move(closed), Now(), false};
  const bool rewarded = request.kind == platform::HouseAdKind::Rewarded;
  adTitle_->SetText(Txt(rewarded ? "HOUSEAD_REWARD_TITLE" : "HOUSEAD_TITLE"));
  adBody_->SetText(Txt(rewarded ? "HOUSEAD_REWARD_BODY" : "HOUSEAD_BODY"));
  adTag_->SetText(Txt("HOUSEAD_TAG"));
  // A rewarded view can be closed at any time (which skips the reward); the others only once
  // their close button has appeared.
  closeButton_->SetActive(rewarded);
  countdown_->SetText("");
  progress_->SetActive(rewarded);
  progressFill_->SetFillAmount(0);
  fullScreen_->SetActive(true);
  engine::Trace::Emit("house-ad-shown", request.network + " " + KindName(request.kind));
  // Run at once so the countdown is right from the first frame. With rewardSeconds of 0 the reward
  // is therefore earned inside this call, before ShowFullScreen returns.
  Update();
}

void HouseAdLayer::CloseView() {
  if (!view_) return;
  // The view is moved out and the screen hidden first, and the callback comes last. A callback
  // that opens the next advertisement would otherwise have its screen and close button switched
  // off again by these lines.
  View ended = std::move(*view_);
  view_.reset();
  fullScreen_->SetActive(false);
  closeButton_->SetActive(false);
  // A rewarded view closed during its countdown reports false. Other kinds can only be closed
  // after their wait, so closing them counts as watched.
  const bool watched =
      ended.request.kind == platform::HouseAdKind::Rewarded ? ended.rewardEarned : true;
  engine::Trace::Emit(
      "house-ad-closed",
      ended.request.network + " " + KindName(ended.request.kind) + (watched ? " true" : " false"));
  if (ended.closed) ended.closed(watched);
}

void HouseAdLayer::ShowConsentForm(const platform::ConsentFormRequest& request,
                                   std::function<void(std::optional<bool>)> answered) {
  // A question still open is answered with no choice first, so its callback is not lost when the
  // new one replaces it.
  if (formAnswered_) AnswerForm(std::nullopt);
  formAnswered_ = std::move(answered);
  formShownAt_ = Now();
  formTitle_->SetText(Txt(request.privacyOptions ? "CONSENT_OPTIONS_TITLE" : "CONSENT_TITLE"));
  std::string body = Txt("CONSENT_BODY");
  // The line about the present choice appears only when the form was opened as privacy options and
  // a choice exists; has-value and value are tested separately, since a stored refusal is false.
  if (request.privacyOptions && request.currentChoice)
    body += "\n" + Txt(*request.currentChoice ? "CONSENT_NOW_GRANTED" : "CONSENT_NOW_DENIED");
  formBody_->SetText(body);
  consentForm_->SetActive(true);
}

void HouseAdLayer::AnswerForm(std::optional<bool> choice) {
  if (!formAnswered_) return;
  auto answered = std::move(formAnswered_);
  // A moved-from std::function has no specified content, so it is emptied explicitly. An empty
  // formAnswered_ means that no question is pending, which Update and RunAutopilot test; clearing
  // it before the call also makes a second answer do nothing.
  formAnswered_ = nullptr;
  consentForm_->SetActive(false);
  engine::Trace::Emit("consent", !choice ? "dismissed" : *choice ? "granted" : "denied");
  answered(choice);
}

void HouseAdLayer::Update() {
  const double now = Now();
  // The panel keeps a margin in a narrow window.
  if (consentForm_ && consentForm_->activeSelf()) {
    const float width = engine::RectOf(gameObject())->rect().width;
    auto* panel = engine::RectOf(consentForm_->GetChild(0));
    // A canvas 1000 wide gives a panel of 940; from 1240 on it keeps its full 1180. The half-unit
    // tolerance below avoids setting the same size every frame.
    const float wanted = std::min(1180.0f, width - 60.0f);
    if (std::abs(panel->sizeDelta().x - wanted) > 0.5f) panel->SetSizeDelta({wanted, 640});
  }
  if (view_) {
    // The back key never reaches what lies beneath an advertisement; it closes one that can be.
    const bool back = engine::Input::ConsumeBack();
    const double elapsed = now - view_->shownAt;
    if (view_->request.kind == platform::HouseAdKind::Rewarded) {
      const double length = view_->request.rewardSeconds;
      const double left = length - elapsed;
      // The share watched: 5 of 20 seconds gives 0.25. A length of zero shows a full bar instead
      // of dividing by zero.
      progressFill_->SetFillAmount(
          length > 0 ? static_cast<float>(std::clamp(elapsed / length, 0.0, 1.0)) : 1.0f);
      if (left <= 0 && !view_->rewardEarned) {
        // Set before the callback, so the reward is granted once per view. The view stays open
        // afterwards until it is closed.
        view_->rewardEarned = true;
        if (view_->earned) view_->earned();
      }
      // Seconds are rounded up, so 4.2 left reads 5 and the last second reads 1; at zero the
      // earned text takes over.
      countdown_->SetText(view_->rewardEarned
                              ? Txt("HOUSEAD_REWARD_EARNED")
                              : Txt("HOUSEAD_REWARD_IN") + " " +
                                    std::to_string(static_cast<int>(std::ceil(left))));
    } else {
      // The other kinds have no reward to wait for: once closeAfterSeconds have passed the close
      // button appears and the countdown text is emptied.
      const double left = view_->request.closeAfterSeconds - elapsed;
      if (left <= 0) {
        closeButton_->SetActive(true);
        countdown_->SetText("");
      } else {
        countdown_->SetText(Txt("HOUSEAD_CLOSE_IN") + " " +
                            std::to_string(static_cast<int>(std::ceil(left))));
      }
    }
    // While the close button is hidden the back key is swallowed without effect. This comes after
    // the branches above, so back already works in the frame in which the button appears.
    if (view_ && back && closeButton_->activeSelf()) CloseView();
  } else if (formAnswered_) {
    // The result is dropped on purpose: back neither dismisses the question nor reaches the screen
    // beneath it.
    engine::Input::ConsumeBack();
  }
  if (autopilot) RunAutopilot(now);
}

void HouseAdLayer::RunAutopilot(double now) {
  if (view_) {
    const bool rewarded = view_->request.kind == platform::HouseAdKind::Rewarded;
    // A player who wants the reward waits for the countdown; the others close when they can.
    const double due = rewarded ? view_->request.rewardSeconds + kAutopilotDelay
                                : view_->request.closeAfterSeconds + kAutopilotDelay;
    // The tap is only queued, so the view can still be open in the next frames; the one-second gap
    // keeps further taps from piling up meanwhile. The earned test matters because a rewarded view
    // shows its close button from the start.
    if (now - view_->shownAt >= due && now - lastAutopilotTap_ >= 1.0 &&
        closeButton_->activeInHierarchy() && (!rewarded || view_->rewardEarned)) {
      TapThroughHitTest(closeButton_.get());
      lastAutopilotTap_ = now;
    }
  } else if (formAnswered_ && now - formShownAt_ >= kAutopilotDelay &&
             now - lastAutopilotTap_ >= 1.0) {
    // Autopilot answers the question by agreeing, and only while no advertisement is open.
    TapThroughHitTest(consentYes_.get());
    lastAutopilotTap_ = now;
  }
}

}  // namespace varnel
