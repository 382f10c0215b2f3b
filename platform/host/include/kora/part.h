// Parts of the host: part objects, their names, units and the work part.
#pragma once

void PART_init_multiple_revisions();
// How often multiple-revision support was initialised (tests of the start-up order read it).
int PART_ask_multiple_revision_inits();
