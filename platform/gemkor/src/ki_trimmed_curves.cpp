// Lower-case twins of the older interface's trimmed-curve maker.
#include <gemkor/qw_query_geom.h>

void crtrcu(const int* basis, const double start[3], const double* start_parm, const double end[3],
            const double* end_parm, int* trcurve, int* ifail) {
  KI_crtrcu(basis, start, start_parm, end, end_parm, trcurve, ifail);
}
