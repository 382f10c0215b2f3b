// Breaking the inter-part reference of a cached expression: it keeps its value and forgets its
// source.
#include <kora/exp_interpart.h>
#include <kora/om.h>

void Kora::EXP_cached_expression::BreakIPEReference() {
  OM_set_int(this, m_sourceAttId, 0);
  OM_set_text(this, m_sourcePartAttId, nullptr);
}
