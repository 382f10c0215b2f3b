// The host's weight functions' error table (the codes the mass functions raise for the host).
#pragma once

constexpr int WEIGHT_ERR_SUBSET_DISABLED = 720308;  // a weight operation on a subset part is disabled

// Registers the message table of the weight functions (codes 720301 to 720399) once; answers the
// number of calls so far (the first registers).
int WEIGHT_init_error_table();
