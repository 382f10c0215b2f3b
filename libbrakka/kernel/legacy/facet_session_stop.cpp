// The stop of the facet kernel's session.
#include <facet/facet.h>
#include <facet/qp_session.h>
#include <kernel/legacy/legacy_session.h>

int QX_stop_facet_session() {
  QP_SESSION_stop_o_s options;
  options.o_t_version = 1;
  const int code = QP_SESSION_stop(&options);
  FACET_reset_topol_cache();
  return code;
}
