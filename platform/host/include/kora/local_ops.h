// The kernel update tokens of the host: the kernel's update that local operations (blends, face
// changes) and booleans work to, from the version the work part was last updated in.
#pragma once

// The update token for the version the work part was last updated in (24330 for parts of the
// current version, the kernel's first update of local operations).
int GetLocalOpsUpdateOptionFromLastUpdatedVersion();
// The update token of a version of the local-operations algorithm: version 0 is the current
// algorithm, whose token is 24330, as is every later version this host knows.
int GetLocalOpsUpdateOptionFromAlgorithmVersion(int version);
// Sets the token a part's last update gave (the part-open code does on loading a part).
void LOCALOPS_set_last_updated_option(int update);

// The boolean update token for the version the work part was last updated in (0 for parts of the
// current version: the kernel's current update).
int GetQwBooleanUpdateOptionFromLastUpdatedVersion();
// Sets the boolean token a part's last update gave (the part-open code does on loading a part).
void BOOLEAN_set_last_updated_option(int update);
