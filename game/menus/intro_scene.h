#pragma once
// The menu scene "IntroScene": its managers, the splash, login, main-menu and settings screens,
// the menu's windows and the dialog layer, laid out on the 1920x1080 reference canvas.
namespace varnel {

class IntroScreenUIController;

IntroScreenUIController* BuildIntroScene();
// Registers "IntroScene" and "GameSceneHUD".
void RegisterMenuScenes();

}  // namespace varnel
