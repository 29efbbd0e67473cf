/*
 * Puts three commands on the headless control, each a lambda that gets its words in args and
 * explains a refusal through error. Every handler checks the argument count first, then tries its
 * target, and returns false with a message when either fails. Only tap needs the host object, so
 * it alone captures one; type and screenshot work through static engine calls.
 */
#include "apps/varnel/host_commands.h"

#include "engine/app/headless_control.h"
#include "engine/app/headless_host.h"
#include "engine/core/trace.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/screenshot.h"

namespace varnel {

// The tap handler keeps a reference to host, so host has to outlive the last command. main meets
// this by stopping the reader before the host leaves scope.
void RegisterHostCommands(engine::HeadlessHost& host) {
  engine::HeadlessControl::Register(
      "tap", "tap <object path>  a finger's tap on the element, through the hit test",
      [&host](const std::vector<std::string>& args, std::string& error) {
        if (args.size() != 1) {
          error = "tap takes one object path";
          return false;
        }
        if (!host.Tap(args[0])) {
          error = "nothing to tap at " + args[0];
          return false;
        }
        return true;
      });
  engine::HeadlessControl::Register(
      "type", "type <field path> <text...>  replace the text of an input field by typing",
      [](const std::vector<std::string>& args, std::string& error) {
        if (args.size() < 2) {
          error = "type takes a field path and the text";
          return false;
        }
        engine::GameObject* o = engine::HeadlessHost::Find(args[0]);
        auto* field = o ? o->GetComponent<engine::InputField>() : nullptr;
        // A field the player could not tap cannot be typed into either.
        if (!field || !engine::EventSystem::TapPoint(o)) {
          error = "no input field takes a tap at " + args[0];
          return false;
        }
        // The text arrives split into words, so it is joined again with single spaces: "type
        // Form/Name Ann Lee" has args[1] "Ann" and args[2] "Lee", which gives "Ann Lee".
        std::string text = args[1];
        for (std::size_t i = 2; i < args.size(); ++i) text += " " + args[i];
        field->ActivateInputField();
        // Emptying the field first makes the typed text replace the old content instead of adding
        // to it.
        field->SetText("");
        field->Type(text);
        return true;
      });
  engine::HeadlessControl::Register("screenshot",
                                    "screenshot <file>  writes what the screen shows now as a PNG",
                                    [](const std::vector<std::string>& args, std::string& error) {
                                      if (args.size() != 1) {
                                        error = "screenshot takes one file name";
                                        return false;
                                      }
                                      if (!engine::WriteScreenshot(args[0])) {
                                        error = "cannot write " + args[0];
                                        return false;
                                      }
                                      engine::Trace::Emit("screenshot-written", args[0]);
                                      return true;
                                    });
}

}  // namespace varnel
