#pragma once
// Start-up and shut-down of the runtime services that run inside the client's frame loop: the
// async runner's two frame-loop entries. The step scheduler comes with the global manager's
// persistent object; code that runs without one (tools, tests) installs a scheduler of its own.
namespace RuntimeServices {

// Call once before the first scene; a second call changes nothing.
void Install();
// A persistent object carrying only the step scheduler, unless a scheduler exists already.
void InstallStandaloneScheduler();
// Call when the application quits: abandons the async runner's pending awaiters and reclaims the
// frames of every task that can no longer be resumed.
void Shutdown();

}  // namespace RuntimeServices
