/*
 * Builds the modal layer in code: a full-screen root with the dialog screen, the loading overlay
 * and the toast as siblings in that order. The builder stores the parts, fade groups and labels in
 * the fields of Dialog, registers the slide and wheel clips by name, and leaves the three parts
 * switched off. CreateDialogBox makes the canvas and hands the builder over as a template, so the
 * tree appears only when the DialogBox asks for a Dialog.
 */
#include "game/ui/dialog_template.h"

#include "engine/assets/fonts.h"
#include "engine/tween/tween_targets.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/dialog.h"
#include "game/ui/dialog_box.h"
#include "game/ui/panel_parts.h"
#include "game/ui/portrait_arrangement.h"
#include "game/ui/style_library.h"
#include "game/ui/ui_button.h"
#include "game/ui/ui_image.h"
#include "game/ui/ui_root_scaler.h"
#include "game/ui/ui_state_animator.h"
#include "game/ui/ui_text.h"

namespace varnel {

namespace {
using engine::Color;
using engine::GameObject;
using engine::Vector2;
using panel::Button;
using panel::Fill;
using panel::Node;
using panel::Stretched;
using panel::Styled;
using panel::Text;

constexpr Color kRule{0, 0, 0, 0.12f};

// Both clips give their start with From as well as their end, so a slide covers the whole way
// between kPanelStartY and 0 wherever the previous one left the panel. The exit is the entry
// reversed, with InBack in place of OutBack.
void AddPanelClips(UIStateAnimator* animator) {
  animator->AddClip("DialogPanelAnimation", [](GameObject* o) {
    return engine::tween::MoveAnchored(engine::RectOf(o), {0, 0}, Dialog::TWEENSPEED)
        .From(Vector2{0, Dialog::kPanelStartY})
        .SetEase(engine::Ease::OutBack);
  });
  animator->AddClip("DialogPanelAnimationExit", [](GameObject* o) {
    return engine::tween::MoveAnchored(engine::RectOf(o), {0, Dialog::kPanelStartY},
                                       Dialog::TWEENSPEED)
        .From(Vector2{0, 0})
        .SetEase(engine::Ease::InBack);
  });
}

void AddWheelClip(UIStateAnimator* animator) {
  animator->AddClip("LoadingWheel", [](GameObject* o) {
    // The angle goes back to 0 first so that a restarted clip does not begin at a leftover tilt. A
    // turn of -360 ends looking as it began, so the Restart loop shows no jump, and linear easing
    // keeps the speed even across the seam.
    o->transform()->SetLocalEulerAngles({0, 0, 0});
    return engine::tween::RotateZ(o->transform(), -360, 1.0, true)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Restart);
  });
}
}  // namespace

GameObject* BuildDialogTemplate(GameObject* parent) {
  GameObject* root = Stretched("Dialog", parent);
  auto* dialog = root->AddComponent<Dialog>();

  // The dialog: a scrim over the whole screen that takes every tap, and the panel on it.
  GameObject* screen = Stretched("DialogPanel", root);
  Fill(screen, panel::kScrim);
  // dialogPanel is the full-screen scrim, not the box the player sees. Switching it off or fading
  // its group takes the inner Panel along, while the slide clips move only that inner Panel and
  // leave the scrim in place.
  dialog->dialogPanel = screen;
  dialog->dialogScreenCanvasGroup = screen->AddComponent<engine::CanvasGroup>();

  GameObject* panel = Node("Panel", screen, {1120, 580});
  ArrangeForPortrait(panel)->portraitScale = PortraitArrangement::FitWidth(1120);
  dialog->dialogPanelAnimator = panel->AddComponent<UIStateAnimator>();
  AddPanelClips(dialog->dialogPanelAnimator.get());
  GameObject* shadow = Stretched("Shadow", panel);
  engine::RectOf(shadow)->Stretch(-6, -18, -6, 2);
  Fill(shadow, panel::kShadow, 46);
  GameObject* face = Stretched("Face", panel);
  Fill(face, panel::kFace, 38);
  auto* faceStyle = face->AddComponent<UIImage>();
  faceStyle->_style = SharedStyle<UIImageStyle>("PanelImage");
  faceStyle->_overrideSprite = true;  // a plain rounded face keeps its corners at any size

  dialog->title =
      Text(Node("Title", panel, {1000, 100}, {0, 200}), 56, panel::kInk, engine::kFontBold);
  Styled(dialog->title.get(), "TitleText");
  Fill(Node("Rule", panel, {900, 4}, {0, 140}), kRule, 2);
  dialog->body = Text(Node("Body", panel, {960, 220}, {0, 20}), 40, panel::kInk);
  Styled(dialog->body.get(), "BodyText");

  // One out parameter serves all the buttons: each Button call overwrites it, so the label must be
  // copied to its field before the next call.
  engine::Label* label = nullptr;
  dialog->okButton = Button("OkButton", panel, {400, 110}, {0, -185}, "PrimaryButton", "ButtonText",
                            Color::White(), &label);
  dialog->okButtonText = label;
  // Yes spans x -425 to -25 and No 25 to 425, a gap of 50. OK spans -200 to 200 and overlaps both,
  // so it must not be on together with the pair.
  dialog->yesButton = Button("YesButton", panel, {400, 110}, {-225, -185}, "PrimaryButton",
                             "ButtonText", Color::White(), &label);
  dialog->yesButtonText = label;
  dialog->noButton = Button("NoButton", panel, {400, 110}, {225, -185}, "SecondaryButton", nullptr,
                            panel::kInk, &label);
  dialog->noButtonText = label;
  // Centred at 532, 262 on a panel reaching 560, 290, the 92-unit button stands 18 past the right
  // and top edges.
  UIButton* close =
      Button("CloseButton", panel, {92, 92}, {532, 262}, nullptr, nullptr, Color::White(), &label);
  close->gameObject()->GetComponent<engine::Image>()->SetColor(panel::kClose);
  label->SetText("X");
  dialog->cancelButton = close->gameObject();
  engine::Ref<Dialog> dialogRef(dialog);
  close->onButtonPressAction.Subscribe([dialogRef] {
    if (dialogRef) dialogRef->CloseDialogWithCancelCallback(false);
  });

  // The loading overlay.
  GameObject* loading = Stretched("LoadingScreen", root);
  Fill(loading, {0.02f, 0.05f, 0.06f, 0.68f});
  dialog->loadingScreen = loading;
  dialog->loadingScreenCanvasGroup = loading->AddComponent<engine::CanvasGroup>();
  GameObject* wheel = Node("LoadingWheel", loading, {150, 150}, {0, 70});
  // A corner radius of 75 on a 150 square gives a disc, and filling 0.8 of it leaves a gap that
  // makes the turning visible. The 110 hub covers the middle, leaving a band 20 wide.
  auto* ring = Fill(wheel, {0.95f, 0.78f, 0.30f, 1}, 75);
  ring->SetType(engine::Image::Type::Filled);
  ring->SetFillMethod(engine::Image::FillMethod::Radial360);
  ring->SetFillAmount(0.8f);
  GameObject* hub = Node("Hub", wheel, {110, 110});
  Fill(hub, {0.05f, 0.10f, 0.11f, 1}, 55);
  dialog->loadingWheel = wheel;
  dialog->loadingWheelAnimator = wheel->AddComponent<UIStateAnimator>();
  AddWheelClip(dialog->loadingWheelAnimator.get());
  GameObject* loadingLine = Node("LoadingText", loading, {1400, 120}, {0, -80});
  ArrangeForPortrait(loadingLine)->portraitSize = Vector2{1000, 120};
  dialog->loadingText = Text(loadingLine, 44, Color::White());
  GameObject* cancelLoading = Node("CancelLoadingButton", loading, {96, 96}, {0, -220});
  Fill(cancelLoading, panel::kClose, 48);
  dialog->cancelLoadingButton = cancelLoading;

  // The toast: a line near the bottom that lets taps through.
  GameObject* toast = Node("ToastScreen", root, {Dialog::kToastWidth, Dialog::kToastHeight});
  auto* toastRect = engine::RectOf(toast);
  toastRect->SetAnchors({0.5f, 0}, {0.5f, 0});
  toastRect->SetAnchoredPosition({0, 170});
  Fill(toast, {0.08f, 0.08f, 0.09f, 0.88f}, 55)->SetRaycastTarget(false);
  dialog->toastScreen = toast;
  dialog->toastScreenCanvasGroup = toast->AddComponent<engine::CanvasGroup>();
  // The group setting covers the text as well, which is a graphic of its own beside the pill.
  dialog->toastScreenCanvasGroup->SetBlocksRaycasts(false);
  dialog->toastText = Text(Stretched("ToastText", toast), 40, Color::White());
  dialog->toastText->SetMargins({50, 8, 50, 8});  // clear of the pill's round ends

  // Everything starts hidden; showing switches each part on when its fade starts.
  screen->SetActive(false);
  loading->SetActive(false);
  toast->SetActive(false);
  return root;
}

DialogBox* CreateDialogBox(int sortOrder) {
  engine::Canvas* canvas = engine::CreateCanvas("DialogCanvas", sortOrder);
  // A portrait window gets the portrait reference, with each panel fitted to its width.
  FitRootCanvasToAnyWindow(canvas, true);
  auto* box = canvas->gameObject()->AddComponent<DialogBox>();
  box->dialogTemplate = BuildDialogTemplate;
  return box;
}

}  // namespace varnel
