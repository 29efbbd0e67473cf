#pragma once
// The headless control's commands that act as the person at the device would: a tap on an
// element through the hit test, typing into an input field, and a picture of the screen.
namespace engine {
class HeadlessHost;
}

namespace varnel {

// Registers "tap <object path>", "type <field path> <text...>" and "screenshot <file>" for the
// host's run.
void RegisterHostCommands(engine::HeadlessHost& host);

}  // namespace varnel
