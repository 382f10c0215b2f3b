// The callbacks the host's relations browser registers with the query utilities, and the debug
// ordering of graph elements: elements and id sets switched to the tracker's debug ids.
#include <algorithm>

#include "links_graph.h"
#include "links_query_utils.h"
#include "links_xml_ids.h"

namespace Kora::Assy::Linkra {

namespace {

struct QueryCallbacks {
  QueryClassifyCB classify = nullptr;
  QueryCullCB cull = nullptr;
  QuerySelectionCBList selection;
  QueryWorkingIndicatorCB working_indicator = nullptr;
};

QueryCallbacks& Callbacks() {
  static QueryCallbacks callbacks;
  return callbacks;
}

// Each element is converted, then the list is ordered by the debug ids. Elements sharing a debug id
// all stay, in their list order: dropping one would lose it from the dump and from its owner's view.
template <class List>
void ConvertAndOrder(List& elements) {
  for (auto* element : elements) element->ConvertToDebugXml();
  std::stable_sort(elements.begin(), elements.end(),
                   [](const auto* a, const auto* b) { return a->GetXmlId() < b->GetXmlId(); });
}

}  // namespace

void QueryUtils::ConvertXmlIdSetToDebugXml(std::set<int, std::less<int>, Kora::Memory::SMAlloc<int>>& ids) {
  std::set<int, std::less<int>, Kora::Memory::SMAlloc<int>> converted;
  for (int id : ids)
    converted.insert(static_cast<int>(XmlIdTracker::GetDebugXmlIdFromXmlId(static_cast<uint32_t>(id))));
  ids.swap(converted);
}

void QueryUtils::ConvertTerminusObjectsToXmlDebug(QvTerminusObjectList& nodes) { ConvertAndOrder(nodes); }

void QueryUtils::ConvertTerminusObjectRelationsToXmlDebug(QvTerminusObjectRelationList& edges) {
  ConvertAndOrder(edges);
}

void QueryUtils::ConvertProdIntsToXmlDebug(QvProductInterfaceList& interfaces) { ConvertAndOrder(interfaces); }

void QueryUtils::RegisterQueryClassifyCB(QueryClassifyCB callback) { Callbacks().classify = callback; }
QueryClassifyCB QueryUtils::GetQueryClassifyCB() { return Callbacks().classify; }
void QueryUtils::RegisterQueryCullCB(QueryCullCB callback) { Callbacks().cull = callback; }
QueryCullCB QueryUtils::GetQueryCullCB() { return Callbacks().cull; }
void QueryUtils::RegisterQuerySelectionCB(QuerySelectionCB callback) { Callbacks().selection.push_back(callback); }

void QueryUtils::GetQuerySelectionCBs(QuerySelectionCBList& callbacks) {
  if (&callbacks == &Callbacks().selection) return;
  callbacks = Callbacks().selection;
}

void QueryUtils::RegisterQueryWorkingIndicatorCB(QueryWorkingIndicatorCB callback) {
  if (Callbacks().working_indicator == nullptr) Callbacks().working_indicator = callback;
}

QueryWorkingIndicatorCB QueryUtils::GetWorkingIndicatorCB() { return Callbacks().working_indicator; }

}  // namespace Kora::Assy::Linkra
