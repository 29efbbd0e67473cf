#pragma once
// The headless control's commands of the table's shell: `chat <preset index>`,
// `emoji <index>`, `add-friend <place>` and `back`.
namespace varnel {

void InstallTableShellCommands();

}  // namespace varnel
