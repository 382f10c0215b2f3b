// What the session preference implementations keep for the session, and its reset for tests.
#pragma once

namespace Kora::Automation {
// Forgets the measurement requirements' frame rate and violation action (back to their load values).
void ResetSessionMeasureRequirements();
}  // namespace Kora::Automation
