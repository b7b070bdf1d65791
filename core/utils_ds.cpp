/*
 * Reshapes and copies in-memory data sets. Fields are added or removed by a rebuild: definitions
 * and records are taken out as a copy, changed there, and loaded back once the old structure is
 * cleared. Limpar and Clonar_Estrutura are steps that other methods build on, and CopiaPorNome
 * moves one record between sets by field name. The sets hold the state, including the current
 * record, so several methods start from the caller's cursor or move it. MensagemRetorno writes the
 * message field that RetornoOk later reads and shows.
 */
#include "core/utils_ds.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/mensagens.hpp"
#include "core/textos.hpp"
#include "core/valor_coluna_pg.hpp"

namespace korvane {
namespace {

constexpr std::string_view kCampoMensagem = "SERVIDOR_MENSAGEM";

int TamanhoTexto(const Variante& valor) { return valor.IsNull() ? 0 : ComprimentoTexto(valor.Texto()); }

// Copies the source's current record into the destination's edit buffer by
// field name; fields the destination lacks are skipped.
void CopiaPorNome(TClientDataSet& origem, TClientDataSet& destino, bool ignoraFalhas) {
  for (int i = 0; i < origem.FieldCount(); ++i) {
    TField campo = origem.Fields(i);
    auto alvo = destino.FindField(campo.FieldName());
    if (!alvo) continue;
    try {
      // Text targets take the source's string form, so a number can land in a text field; a null
      // goes through Value() instead and is not turned into text.
      if (EhTipoTexto(alvo->DataType()) && !campo.IsNull()) {
        alvo->SetValue(campo.AsString());
      } else {
        alvo->SetValue(campo.Value());
      }
    } catch (const std::exception&) {
      if (!ignoraFalhas) throw;
    }
  }
}

}  // namespace

void UtilsDS::Criar(std::unique_ptr<TClientDataSet>& ds) {
  if (!ds) ds = std::make_unique<TClientDataSet>();
}

void CriaClientDataSet(std::unique_ptr<TClientDataSet>& ds) { UtilsDS::Criar(ds); }

void UtilsDS::Destruir(std::unique_ptr<TClientDataSet>& ds) {
  if (!ds) return;
  if (ds->Active()) {
    ds->EmptyDataSet();
    ds->Close();
  }
  ds.reset();
}

void UtilsDS::Limpar(TClientDataSet& ds, bool bEstrutura, bool bPropriedadeData) {
  try {
    if (bEstrutura) ds.ClearFields();
    if (bPropriedadeData) ds.Close();
    if (ds.Active() && !ds.IsEmpty()) ds.EmptyDataSet();
  } catch (const std::exception&) {
    // clearing never fails for the caller
  }
}

bool UtilsDS::Possui_Dados(const TClientDataSet& ds) {
  if (!ds.Active() || ds.IsEmpty()) return false;
  return !(ds.FieldCount() == 1 && MaiusculasAscii(ds.FieldDefs()[0].Name) == "MENSAGEM");
}

bool UtilsDS::Campo_Existe(const TClientDataSet& ds, std::string_view nome) {
  return ds.FieldCount() > 0 && ds.IndiceCampo(MaiusculasAscii(nome)) >= 0;
}

void UtilsDS::Campo_Insere(TClientDataSet& ds, std::string_view nome, const Variante& valor, TFieldType tipo) {
  Campo_Insere(ds, nome, valor, tipo, 10, nullptr);
}

void UtilsDS::Campo_Insere(TClientDataSet& ds, std::string_view nome, const Variante& valor, TFieldType tipo,
                           int iTamanho, TClientDataSet* aninhado) {
  // Checked before anything is cleared, so a repeated name loses no data.
  if (ds.IndiceCampo(nome) >= 0) throw ErroDataSet("Nome de campo duplicado: " + std::string(nome));

  TDadosCds dados;
  if (ds.Active()) {
    dados = ds.Data();
  } else {
    // A closed set gives only its field definitions; the next step then adds one record, so the
    // new value has a place to go.
    dados.Campos = ds.FieldDefs();
  }
  if (dados.Registros.empty()) dados.Registros.emplace_back(dados.Campos.size());

  // Every field gets the width its longest text needs.
  std::vector<int> tamanhos;
  for (const auto& c : dados.Campos) tamanhos.push_back(c.Size);
  Variante novoValor = tipo == TFieldType::ftDataSet && aninhado != nullptr ? Variante(aninhado->XMLData()) : valor;
  // The requested width is a minimum for the new field: 10 with a text of 14 characters gives 14.
  // Its width joins tamanhos before the loop below, which indexes tamanhos by position in the
  // record and needs an entry for the added value.
  dados.Campos.push_back(TFieldDef{std::string(nome), tipo, std::max(iTamanho, TamanhoTexto(novoValor)), {}, {}});
  tamanhos.push_back(dados.Campos.back().Size);
  for (auto& registro : dados.Registros) {
    registro.push_back(novoValor);
    for (size_t i = 0; i < registro.size(); ++i) tamanhos[i] = std::max(tamanhos[i], TamanhoTexto(registro[i]));
  }
  for (size_t i = 0; i < dados.Campos.size(); ++i) {
    TFieldDef& c = dados.Campos[i];
    if (c.DataType == TFieldType::ftBCD || c.DataType == TFieldType::ftFMTBcd) c.DataType = TFieldType::ftFloat;
    if (EhTipoTexto(c.DataType)) {
      c.Size = std::max(tamanhos[i], 1);
    } else if (c.DataType != TFieldType::ftVarBytes && c.DataType != TFieldType::ftBytes) {
      c.Size = 0;
    }
  }
  // Runs once types and widths are final, and still on the copy: an exception here reaches the
  // caller before ds has been cleared.
  for (auto& registro : dados.Registros) {
    for (size_t i = 0; i < registro.size(); ++i) {
      const TFieldDef& c = dados.Campos[i];
      if (EhTipoTexto(c.DataType) && !registro[i].IsNull() && TextoEmBranco(registro[i].Texto())) {
        registro[i] = Variante();  // blank texts are not stored
      } else {
        registro[i] = ConverteParaCampo(c.DataType, c.Size, registro[i]);
      }
    }
  }
  Limpar(ds, true, false);
  ds.SetData(std::move(dados));
}

void UtilsDS::Campo_Remover(TClientDataSet& ds, std::string_view nome) {
  const int indice = ds.IndiceCampo(nome);
  if (indice < 0) return;
  const int recNo = ds.RecNo();
  TDadosCds dados = ds.Active() ? ds.Data() : TDadosCds{ds.FieldDefs(), {}};
  // Definitions and records are cut at the same index, which keeps the remaining values under
  // their own fields.
  dados.Campos.erase(dados.Campos.begin() + indice);
  for (auto& registro : dados.Registros) registro.erase(registro.begin() + indice);
  const bool estavaAtivo = ds.Active();
  ds.ClearFields();
  if (dados.Campos.empty()) return;
  if (!estavaAtivo) {
    for (auto& c : dados.Campos) ds.AddFieldDef(c.Name, c.DataType, c.Size);
    return;
  }
  ds.SetData(std::move(dados));
  // No record was removed, so the old number still points at the same record.
  if (recNo > 0) ds.SetRecNo(recNo);
}

void UtilsDS::Campo_AdicionaLista(std::string_view lista, TClientDataSet& ds) {
  if (TextoEmBranco(lista)) return;

  const TDadosCds copia = ds.Active() ? ds.Data() : TDadosCds{ds.FieldDefs(), {}};
  std::vector<TFieldDef> campos = copia.Campos;
  size_t inicio = 0;
  // The limit is inclusive because the last item sets inicio to size + 1. "A,ftInteger;B,ftString"
  // has 22 characters: the items start at 0 and 12, then inicio is 23 and the loop ends. A closing
  // semicolon gives one blank item, skipped below.
  while (inicio <= lista.size()) {
    size_t fim = lista.find(';', inicio);
    if (fim == std::string_view::npos) fim = lista.size();
    const std::string_view item = lista.substr(inicio, fim - inicio);
    inicio = fim + 1;
    if (TextoEmBranco(item)) continue;

    std::vector<std::string> partes;
    size_t p = 0;
    while (true) {
      const size_t virgula = item.find(',', p);
      partes.push_back(Trim(item.substr(p, virgula == std::string_view::npos ? std::string_view::npos : virgula - p)));
      if (virgula == std::string_view::npos) break;
      p = virgula + 1;
    }
    TFieldDef campo;
    campo.Name = partes[0];
    // An item without a type passes an empty name, which yields ftUnknown and is rejected below.
    campo.DataType = Retorna_Tipo_Dados_Campo(partes.size() > 1 ? std::string_view(partes[1]) : std::string_view());
    if (campo.DataType == TFieldType::ftString) {
      int tamanho = 0;
      if (partes.size() > 2) {
        try {
          // std::stoi reads leading digits, so "250x" gives 250. Text without a number, or one too
          // large, throws and ends in the default width of 10, as do zero and negative widths.
          tamanho = std::stoi(partes[2]);
        } catch (const std::exception&) {
          tamanho = 0;
        }
      }
      campo.Size = tamanho > 0 ? tamanho : 10;
    }
    // Checked here, before the data set is cleared, so a bad list loses nothing.
    if (campo.Name.empty()) throw ErroDataSet("Campo sem nome na lista: " + std::string(item));
    if (campo.DataType == TFieldType::ftUnknown) {
      throw ErroDataSet("Campo '" + campo.Name + "' de tipo desconhecido");
    }
    // campos holds the existing fields and those already read from the list, so the first
    // definition of a name wins, whatever its ASCII case.
    const bool repetido = std::any_of(campos.begin(), campos.end(), [&](const TFieldDef& c) {
      return IguaisSemCaixaAscii(c.Name, campo.Name);
    });
    if (!repetido) campos.push_back(std::move(campo));
  }

  // From here ds is rebuilt: the fields, then an open empty set, then the saved records re-entered
  // one by one. Copying by name leaves the added fields unset, as origem lacks them.
  Limpar(ds, true, false);
  for (const auto& c : campos) ds.AddFieldDef(c.Name, c.DataType, c.Size);
  ds.CreateDataSet();
  TClientDataSet origem;
  if (!copia.Campos.empty()) origem.SetData(copia);
  if (!origem.Active()) return;
  for (origem.First(); !origem.Eof(); origem.Next()) {
    ds.Append();
    CopiaPorNome(origem, ds, false);
    ds.Post();
  }
}

TFieldType UtilsDS::Retorna_Tipo_Dados_Campo(std::string_view nome) {
  static const std::pair<std::string_view, TFieldType> tabela[] = {
      {"FTSTRING", TFieldType::ftString},     {"FTSMALLINT", TFieldType::ftSmallint},
      {"FTINTEGER", TFieldType::ftInteger},   {"FTWORD", TFieldType::ftWord},
      {"FTBOOLEAN", TFieldType::ftBoolean},   {"FTFLOAT", TFieldType::ftFloat},
      {"FTCURRENCY", TFieldType::ftCurrency}, {"FTBCD", TFieldType::ftBCD},
      {"FTDATE", TFieldType::ftDate},         {"FTTIME", TFieldType::ftTime},
      {"FTDATETIME", TFieldType::ftDateTime}, {"FTBYTES", TFieldType::ftBytes},
      {"FTVARBYTES", TFieldType::ftVarBytes}, {"FTAUTOINC", TFieldType::ftAutoInc},
      {"FTBLOB", TFieldType::ftBlob},         {"FTMEMO", TFieldType::ftMemo},
      {"FTGRAPHIC", TFieldType::ftGraphic},   {"FTVARIANT", TFieldType::ftVariant},
      {"FTARRAY", TFieldType::ftArray},
      // 64-bit properties need a 64-bit field; a 32-bit one would cut them.
      {"FTLARGEINT", TFieldType::ftLargeint},
  };
  const std::string maiusculo = MaiusculasAscii(nome);
  for (const auto& [texto, tipo] : tabela) {
    if (maiusculo == texto) return tipo;
  }
  return TFieldType::ftUnknown;
}

Variante UtilsDS::Conteudo_Campo(const TClientDataSet& ds, std::string_view nome, const Variante& padrao) {
  if (!ds.Active() || ds.IndiceCampo(nome) < 0) return padrao;
  const Variante& valor = ds.Valor(nome);
  return valor.IsNull() ? padrao : valor;
}

void UtilsDS::Formata_Campo_Monetario(TClientDataSet& ds, std::string_view nome, int casas) {
  auto campo = ds.FindField(nome);
  if (!campo) return;
  if (campo->DataType() != TFieldType::ftFloat && campo->DataType() != TFieldType::ftCurrency) {
    throw ErroDataSet("Typecast de classe inválido");
  }
  // Zero or less means two decimals, and 3 gives "#,###,##0.000". Above 6 the display format stays
  // as it was, and the edit format still copies it.
  if (casas <= 0) {
    campo->SetDisplayFormat("#,###,##0.00");
  } else if (casas <= 6) {
    campo->SetDisplayFormat("#,###,##0." + std::string(static_cast<size_t>(casas), '0'));
  }
  campo->SetEditFormat(campo->DisplayFormat());
}

Variante UtilsDS::MensagemRetorno(std::string_view mensagem) {
  nlohmann::ordered_json json;
  json[std::string(kCampoMensagem)] = std::string(mensagem);
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

Variante UtilsDS::MensagemRetorno(TClientDataSet& ds, std::string_view mensagem, bool acumular) {
  if (!acumular) Limpar(ds, true, false);
  // Without acumular the field has just been dropped, so joining is for the accumulating case: "A"
  // then "B" gives "A", a carriage return and "B".
  if (Campo_Existe(ds, kCampoMensagem) && ds.Active()) {
    ds.Edit();
    TField campo = ds.FieldByName(kCampoMensagem);
    const std::string texto = campo.AsString() + "\r" + std::string(mensagem);
    // A width that the joined text outgrows would cut the messages.
    const int comprimento = ComprimentoTexto(texto);
    if (campo.Size() > 0 && comprimento > campo.Size()) ds.SetFieldSize(campo.Index(), comprimento);
    campo.SetValue(texto);
    ds.Post();
  } else {
    // With no open message field to extend, the other fields are dropped as well, leaving a packet
    // of one record that holds only the message. Clearing also avoids the duplicate-name error
    // when the field exists in a closed set.
    if (acumular) Limpar(ds, true, false);
    Campo_Insere(ds, kCampoMensagem, std::string(mensagem), TFieldType::ftString);
  }
  return ds.XMLData();
}

bool UtilsDS::RetornoOk(TClientDataSet& ds) {
  auto campo = ds.FindField(kCampoMensagem);
  if (!campo) return true;
  const std::string texto = campo->AsString();
  if (texto.empty()) return true;
  TMensagens::MensagemAviso(texto);
  return false;
}

void UtilsDS::TranfereDadosCDS(TClientDataSet& origem, TClientDataSet& destino, bool pbTodosRegistros,
                               bool pbIncluir, bool pbClonarEstrutura) {
  // Copying all records forces appending; editing would write them one over another into the same
  // destination record.
  const bool incluir = pbIncluir || pbTodosRegistros;
  if (pbClonarEstrutura) {
    // Clonar_Estrutura keeps fields already in destino, so they are cleared first to get the
    // structure of origem alone.
    destino.ClearFields();
    Clonar_Estrutura(origem, destino);
  }
  if (!origem.Active() || origem.IsEmpty()) return;
  const auto copia = [&] {
    if (incluir) {
      destino.Append();
    } else {
      destino.Edit();
    }
    CopiaPorNome(origem, destino, false);
    // An edited record is not posted here and remains in edit state after the return.
    if (incluir) destino.Post();
  };
  if (!pbTodosRegistros) {
    copia();
    return;
  }
  // Starts at the current record of origem, not at the first, and leaves the cursor at the end.
  // TransferirDadosEnteCDS rewinds instead.
  while (!origem.Eof()) {
    copia();
    origem.Next();
  }
}

void UtilsDS::TranfereDadosParaCDS(const pg::Result& qry, TClientDataSet& ds) { CopiaLinhasParaCds(qry, ds); }

void UtilsDS::TransferirDadosEnteCDS(TClientDataSet& origem, TClientDataSet& destino, bool bLimparEClonar,
                                     bool bTodosRegistros, bool pbEditarRegistroAtual) {
  if (bLimparEClonar) {
    Limpar(destino, true, true);
    Clonar_Estrutura(origem, destino);
  }
  if (!origem.Active() || origem.IsEmpty()) return;
  if (bTodosRegistros) {
    for (origem.First(); !origem.Eof(); origem.Next()) {
      destino.Append();
      // Fields that fail to convert are skipped here, unlike in TranfereDadosCDS, and the record
      // is posted with the rest.
      CopiaPorNome(origem, destino, true);
      destino.Post();
    }
    return;
  }
  if (pbEditarRegistroAtual) {
    destino.Edit();
  } else {
    destino.Append();
  }
  CopiaPorNome(origem, destino, true);
  destino.Post();
}

void UtilsDS::Clonar_Estrutura(const TClientDataSet& origem, TClientDataSet& destino) {
  // Fields of destino come first and keep their name, type and width; only names it lacks are
  // added from origem. With A,B in destino and B,C in origem the result is A,B,C. The list is
  // taken before ClearFields drops the definitions.
  std::vector<TFieldDef> campos = destino.FieldDefs();
  for (const auto& c : origem.FieldDefs()) {
    if (destino.IndiceCampo(c.Name) < 0) campos.push_back(TFieldDef{c.Name, c.DataType, c.Size, {}, {}});
  }
  destino.ClearFields();
  for (const auto& c : campos) destino.AddFieldDef(c.Name, c.DataType, c.Size);
  destino.CreateDataSet();
}

std::unique_ptr<TClientDataSet> UtilsDS::Clone(TClientDataSet& ds, bool comDados) {
  auto novo = std::make_unique<TClientDataSet>();
  Clonar_Estrutura(ds, *novo);
  if (comDados) novo->SetXMLData(ds.XMLData());
  return novo;
}

double UtilsDS::SomaConteudoCampo(TClientDataSet& ds, std::string_view nome) {
  const int indice = ds.IndiceCampo(nome);
  if (indice < 0) throw ErroDataSet("Campo '" + std::string(nome) + "' não encontrado");
  double soma = 0;
  // Reads the records through Data() instead of stepping the cursor, so the current record stays
  // put.
  for (const auto& registro : ds.Data().Registros) soma += registro[indice].Numero();
  return soma;
}

void UtilsDS::AlteraConteudoCampo(TClientDataSet& ds, std::string_view nome, const Variante& valor) {
  TField campo = ds.FieldByName(nome);
  const double numero = valor.Numero();
  while (!ds.Eof()) {
    // Records already holding the number are not edited. Null counts as different, so setting 0
    // also turns nulls into 0.
    if (campo.IsNull() || campo.AsFloat() != numero) {
      ds.Edit();
      campo.SetValue(numero);
      ds.Post();
    }
    ds.Next();
  }
}

void UtilsDS::JsonToDataset(TClientDataSet&, std::string_view) {}

void UtilsDS::getDadosXML(const Variante&, std::string_view) {}

}  // namespace korvane
