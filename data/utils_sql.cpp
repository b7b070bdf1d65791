#include "data/utils_sql.hpp"

#include "core/textos.hpp"
#include "data/entidade.hpp"
#include "data/registro_entidades.hpp"

namespace korvane {
namespace {

bool Contem(std::string_view texto, std::string_view parte) { return texto.find(parte) != std::string_view::npos; }

// "TBico" is found as "ucBico.TBico".
const Mapeamento* BuscaClasse(std::string_view nome) {
  if (nome.empty()) return nullptr;
  return RegistroEntidades::Busca("uc" + std::string(nome.substr(1)) + "." + std::string(nome));
}

bool EhTokenClasse(std::string_view token) {
  const std::string t = Trim(token);
  return !t.empty() && t.front() == 'T';
}

// Cuts the text into tokens, each ending with the blank that closes it, and
// hands each to trata with a flag telling whether it touches a quoted
// literal (begins inside one or holds a quote): such a token is a value or
// part of one and is never rewritten.
template <class F>
void PercorreTokens(std::string_view texto, F&& trata) {
  std::string token;
  bool dentroLiteral = false;
  bool tocaLiteral = false;
  for (const char c : texto) {
    if (token.empty()) tocaLiteral = dentroLiteral;
    token += c;
    if (c == '\'') {
      dentroLiteral = !dentroLiteral;
      tocaLiteral = true;
    }
    if (c == ' ') {
      trata(token, tocaLiteral);
      token.clear();
    }
  }
  if (!token.empty()) trata(token, tocaLiteral);
}

}  // namespace

std::string UtilsSQL::BuscaCampoBD(std::string_view pCampoClasse, bool vUpdate) {
  const std::string token = Trim(pCampoClasse);
  std::string classe;
  std::string propriedade;
  bool virgula = false;
  if (const size_t ponto = token.find('.'); ponto != std::string::npos) {
    classe = token.substr(0, ponto);
    propriedade = Trim(std::string_view(token).substr(ponto + 1));
    if (const size_t v = propriedade.find(','); v != std::string::npos) {
      propriedade.resize(v);
      virgula = true;
    }
  } else {
    classe = token;
    if (const size_t v = classe.find(','); v != std::string::npos) {
      classe.resize(v);
      virgula = true;
    }
  }

  const Mapeamento* mapa = BuscaClasse(classe);
  if (mapa == nullptr) return std::string(pCampoClasse);

  std::string resultado = vUpdate ? std::string() : mapa->Tabela();
  if (propriedade == "*") resultado = mapa->Tabela() + ".*";
  // A property part that names no property (a glued parenthesis, a
  // misspelling) adds nothing: the table alone remains.
  if (!propriedade.empty()) {
    if (const Propriedade* p = mapa->Busca(propriedade)) {
      for (const std::string& coluna : p->Colunas()) resultado = vUpdate ? coluna : resultado + "." + coluna;
    }
  }
  resultado += virgula ? ", " : "  ";
  return resultado;
}

std::string UtilsSQL::ConverteClasseToSQL(std::string_view pSqlClasse) {
  std::string texto(pSqlClasse);
  texto += ' ';
  bool update = false, set = false, where = false;
  std::string resultado;
  PercorreTokens(texto, [&](std::string token, bool literal) {
    if (!literal) {
      const std::string aparado = Trim(token);
      if (EhTokenClasse(aparado)) {
        token = BuscaCampoBD(token, update && set && !where);
      } else if (aparado.starts_with("UPDATE")) {
        update = true;
      } else if (aparado.starts_with("SET")) {
        set = true;
        where = false;
      }
      if (Trim(token).starts_with("WHERE")) {
        where = true;
        set = false;
      }
    }
    resultado += token;
  });
  return resultado;
}

std::string UtilsSQL::ConverteClasseToSQL(std::string_view pSqlClasse, std::string_view psNomeObjeto) {
  if (!psNomeObjeto.empty() && !Contem(Trim(pSqlClasse), psNomeObjeto)) return std::string(pSqlClasse);
  std::string texto(pSqlClasse);
  texto += ' ';
  // Without FROM the text is an UPDATE or an INSERT: bare columns.
  bool update = !Contem(MaiusculasAscii(Trim(pSqlClasse)), "FROM");
  std::string resultado;
  PercorreTokens(texto, [&](std::string token, bool literal) {
    if (!literal) {
      const std::string aparado = Trim(token);
      if (MaiusculasAscii(aparado) == "FROM") {
        update = false;
      } else if (EhTokenClasse(aparado) && (psNomeObjeto.empty() || Contem(aparado, psNomeObjeto))) {
        token = BuscaCampoBD(token, update);
      }
    }
    resultado += token;
  });
  return resultado;
}

std::unique_ptr<TGenericEntity> UtilsSQL::Instanciar(const Variante& pNomeObjeto) {
  if (!pNomeObjeto.Is<std::string>()) return nullptr;
  const Mapeamento* mapa = RegistroEntidades::Busca(pNomeObjeto.Get<std::string>());
  if (mapa == nullptr) return nullptr;
  return Instanciar(*mapa);
}

std::unique_ptr<TGenericEntity> UtilsSQL::Instanciar(const Mapeamento& classe) {
  try {
    return classe.Cria();
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace korvane
