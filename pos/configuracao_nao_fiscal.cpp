/*
 * Declares the non-fiscal printer keys as properties a configuration packet can fill, then turns
 * the filled record into a printer component. Values stay as the text they arrived in until
 * getDevice reads them, so a bad number surfaces there and not while loading. getDevice changes
 * nothing in the record.
 */
#include "pos/configuracao_nao_fiscal.hpp"

#include "pos/dispositivo_impressora.hpp"
#include "pos/inteiro_texto.hpp"

namespace korvane {

const Mapeamento& TConfigPistaNaoFiscal::Mapear() {
  using Self = TConfigPistaNaoFiscal;
  // Built on the first call and shared by every record afterwards, so a key added to the class is
  // filled from the packet only once it is listed here too.
  static const Mapeamento mapa = Mapeia<Self>("TConfigPistaNaoFiscal", {},
                                              {
                                                  KORVANE_CAMPO(NAO_FISCAL_MODELO),
                                                  KORVANE_CAMPO(NAO_FISCAL_LINHA_ENTRE_CUPONS),
                                                  KORVANE_CAMPO(NAO_FISCAL_USA_GAVETA),
                                                  KORVANE_CAMPO(NAO_FISCAL_CAMINHO),
                                                  KORVANE_CAMPO(NAO_FICAL_VELOCIDADE_PORTA),
                                                  KORVANE_CAMPO(NAO_FISCAL_COLUNAS_FONTE_NORMAL),
                                                  KORVANE_CAMPO(NAO_FISCAL_ESPACO_ENTRE_LINHAS),
                                                  KORVANE_CAMPO(NAO_FISCAL_LINHA_BUFFER),
                                                  KORVANE_CAMPO(NAO_FISCAL_CORTA_PAPEL),
                                                  KORVANE_CAMPO(IMPRIME_DATA_HORA_REL_GERENCIAL),
                                                  KORVANE_CAMPO(SAT_CONTINGENCIA),
                                                  KORVANE_CAMPO(NAO_FISCAL_IMPRIMIR_LOGO),
                                                  KORVANE_CAMPO(PDV),
                                              });
  return mapa;
}

std::unique_ptr<ImpressoraEscPos> TConfigPistaNaoFiscal::getDevice() const {
  AjustesImpressora ajustes;
  ajustes.modelo = NAO_FISCAL_MODELO;
  ajustes.porta = NAO_FISCAL_CAMINHO;
  // Text that is not a whole number gives 9600, while a number such as "10" is passed on and
  // refused when the component is configured.
  ajustes.baud = InteiroOuPadrao(NAO_FICAL_VELOCIDADE_PORTA, 9600);
  // Exactly "SIM": "sim" or " SIM" leave the paper uncut and the logo out.
  ajustes.cortaPapel = NAO_FISCAL_CORTA_PAPEL == "SIM";
  ajustes.linhasEntreCupons = InteiroOuPadrao(NAO_FISCAL_LINHA_ENTRE_CUPONS, 0);
  ajustes.linhasBuffer = InteiroOuPadrao(NAO_FISCAL_LINHA_BUFFER, 0);
  ajustes.espacoEntreLinhas = InteiroOuPadrao(NAO_FISCAL_ESPACO_ENTRE_LINHAS, 0);
  ajustes.colunasFonteNormal = InteiroOuPadrao(NAO_FISCAL_COLUNAS_FONTE_NORMAL, 0);
  // The setting says "ignore", so the test is inverted: an empty record, whose text is not "SIM",
  // prints no logo.
  ajustes.ignorarLogo = NAO_FISCAL_IMPRIMIR_LOGO != "SIM";
  return CriaImpressoraConfigurada(ajustes);
}

}  // namespace korvane
