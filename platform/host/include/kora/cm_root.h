// The suppressing state of the feature modeller's root: on while the modeller suppresses features,
// when expression changes made on the way are not changes of the model to be updated.
#pragma once

bool CM_ask_root_suppressing();
void CM_set_root_suppressing(bool suppressing);
