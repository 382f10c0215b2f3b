// The host's legacy creation mode word: 1 while an entity's display data are written as part of
// its creation (the display write then takes the data as given, without the user's creation
// defaults), 0 otherwise. Arguments by address.
#pragma once

void cu0007(int* mode);
void cu0008(const int* mode);
