#pragma once
// Start-up and shut-down of the runtime services that run inside the client's frame loop: the
// async runner's two frame-loop entries and the persistent object of the step scheduler.
namespace RuntimeServices {

// Call once before the first scene; a second call changes nothing.
void Install();
// Call when the application quits: abandons the async runner's pending awaiters.
void Shutdown();

}  // namespace RuntimeServices
