// The application word of the legacy block acom: which host application is running the legacy
// routines (0 at load). Some legacy routines leave their failures and undo to an application that
// handles them itself.
#pragma once

constexpr int ACOM_APPLICATION = 1213;
// The application whose sweeps handle their own failures and undo.
constexpr int ACOM_APPLICATION_SELF_UNDO = 40;

int ACOM_ask_application();
void ACOM_set_application(int application);
