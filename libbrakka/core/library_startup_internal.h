// Internals of the library's start-up that the tests observe.
#pragma once

#include <functional>

namespace Kora::Brakka {

// Called after each start-up step that ran, with the name of its initialisation; an empty
// function stops the calls.
using StartupStepObserver = std::function<void(const char* step)>;
void SetStartupStepObserver(StartupStepObserver observer);

}  // namespace Kora::Brakka
