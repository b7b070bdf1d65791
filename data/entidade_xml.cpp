// The entity loaded from a client-data-set XML packet.
#include "core/client_data_set.hpp"
#include "data/entidade.hpp"
#include "data/utils_xe.hpp"

namespace korvane {

void TGenericEntity::loadXMLData(std::string_view psParametro) {
  // Text with anything before the prolog, even a blank, leaves the object as it was.
  if (psParametro.substr(0, 5) != "<?xml") return;
  TClientDataSet dataSet;
  dataSet.SetXMLData(psParametro);
  UtilsXE::CdsToObjeto(dataSet, *this, true);
}

Variante TGenericEntity::EstruturaCdsXmlDe(TClientDataSet& pCds, const TGenericEntity& modelo) {
  // The data set has to be filled first, since the packet is read from it.
  UtilsXE::ObjetoToCds(pCds, modelo, true, false);
  return Variante(pCds.XMLData());
}

}  // namespace korvane
