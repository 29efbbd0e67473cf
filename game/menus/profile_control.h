#pragma once
// The headless control's look at another player's profile, as this device reads it from the
// backend for a seat or a list: `account <player id>` traces
// `account <player id> true <avatar url or -> <display name>`, or `account <player id> false`
// when the backend has no answer.
namespace varnel {

void InstallProfileControl();

}  // namespace varnel
