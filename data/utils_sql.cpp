#include "data/utils_sql.hpp"

#include "data/entidade.hpp"
#include "data/registro_entidades.hpp"

namespace korvane {
namespace {

// Blanks and control characters at both ends.
std::string_view Apara(std::string_view texto) {
  while (!texto.empty() && static_cast<unsigned char>(texto.front()) <= ' ') texto.remove_prefix(1);
  while (!texto.empty() && static_cast<unsigned char>(texto.back()) <= ' ') texto.remove_suffix(1);
  return texto;
}

std::string Maiusculas(std::string_view texto) {
  std::string s(texto);
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return s;
}

bool Contem(std::string_view texto, std::string_view parte) { return texto.find(parte) != std::string_view::npos; }

// "TBico" is found as "ucBico.TBico".
const Mapeamento* BuscaClasse(std::string_view nome) {
  if (nome.empty()) return nullptr;
  return RegistroEntidades::Busca("uc" + std::string(nome.substr(1)) + "." + std::string(nome));
}

bool EhTokenClasse(std::string_view token) {
  const std::string_view t = Apara(token);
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
  const std::string_view token = Apara(pCampoClasse);
  std::string classe;
  std::string propriedade;
  bool virgula = false;
  if (const size_t ponto = token.find('.'); ponto != std::string_view::npos) {
    classe = token.substr(0, ponto);
    propriedade = Apara(token.substr(ponto + 1));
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
      const std::string aparado(Apara(token));
      if (EhTokenClasse(aparado)) {
        token = BuscaCampoBD(token, update && set && !where);
      } else if (aparado.starts_with("UPDATE")) {
        update = true;
      } else if (aparado.starts_with("SET")) {
        set = true;
        where = false;
      }
      if (Apara(token).starts_with("WHERE")) {
        where = true;
        set = false;
      }
    }
    resultado += token;
  });
  return resultado;
}

std::string UtilsSQL::ConverteClasseToSQL(std::string_view pSqlClasse, std::string_view psNomeObjeto) {
  if (!psNomeObjeto.empty() && !Contem(Apara(pSqlClasse), psNomeObjeto)) return std::string(pSqlClasse);
  std::string texto(pSqlClasse);
  texto += ' ';
  // Without FROM the text is an UPDATE or an INSERT: bare columns.
  bool update = !Contem(Maiusculas(Apara(pSqlClasse)), "FROM");
  std::string resultado;
  PercorreTokens(texto, [&](std::string token, bool literal) {
    if (!literal) {
      const std::string_view aparado = Apara(token);
      if (Maiusculas(aparado) == "FROM") {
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
