// The local-operation update of the host: the kernel's update token that local operations
// (blends, face changes) work to, from the version the part was last updated in.
#pragma once

// The update token for the version the work part was last updated in (24330 for parts of the
// current version, the kernel's first update of local operations).
int GetLocalOpsUpdateOptionFromLastUpdatedVersion();
// Sets the token a part's last update gave (the part-open code does on loading a part).
void LOCALOPS_set_last_updated_option(int update);
