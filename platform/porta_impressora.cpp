/*
 * Works in two steps: InterpretaPortaImpressora classifies a port text without opening anything,
 * and AbrePortaImpressora passes the result to the opener for its type. Explicit prefixes and
 * device names are tested before the looser host and file forms, and the first form that fits
 * wins. A text that fits none stays Nenhuma and becomes an error only on opening.
 */
#include "platform/porta_impressora.hpp"

#include <charconv>

#include "platform/ascii.hpp"
#include "platform/paths.hpp"
#include "platform/porta_impressora_tipos.hpp"
#include "platform/terminal_serial.hpp"

namespace korvane::platform {

namespace {

bool ComecaSemCaixa(std::string_view texto, std::string_view prefixo) {
  return texto.size() >= prefixo.size() && EqualsIgnoringCaseAscii(texto.substr(0, prefixo.size()), prefixo);
}

bool TerminaSemCaixa(std::string_view texto, std::string_view sufixo) {
  // Strictly longer: ".txt" alone has no name before the suffix and does not match.
  return texto.size() > sufixo.size() &&
         EqualsIgnoringCaseAscii(texto.substr(texto.size() - sufixo.size()), sufixo);
}

// A whole decimal number from minimo to maximo; 0 otherwise.
int Numero(std::string_view digitos, int minimo, int maximo) {
  int n = 0;
  const auto r = std::from_chars(digitos.data(), digitos.data() + digitos.size(), n);
  // The number must fill the whole text: "91x" stops at the x and gives 0. As 0 means failure,
  // minimo has to be at least 1.
  if (digitos.empty() || r.ec != std::errc() || r.ptr != digitos.data() + digitos.size() || n < minimo || n > maximo)
    return 0;
  return n;
}

// "host", "host:port", "[v6]" or "[v6]:port" into host and port; false when
// the text is none of them.
bool SeparaHostPorta(std::string_view texto, bool portaObrigatoria, std::string& host, int& porta) {
  // Keeps its leading colon, which separates "host" (empty resto, default port) from "host:" (a
  // port announced but absent, refused).
  std::string_view resto;
  if (!texto.empty() && texto.front() == '[') {
    const auto fecha = texto.find(']');
    if (fecha == std::string_view::npos) return false;
    host = std::string(texto.substr(1, fecha - 1));
    resto = texto.substr(fecha + 1);
    if (!resto.empty() && resto.front() != ':') return false;
  } else {
    // An IPv6 address needs its brackets: "fe80::1" splits into host "fe80" and port text ":1",
    // which Numero refuses.
    const auto doisPontos = texto.find(':');
    host = std::string(texto.substr(0, doisPontos));
    resto = doisPontos == std::string_view::npos ? std::string_view() : texto.substr(doisPontos);
  }
  if (host.empty() || host.find_first_of("/\\ ") != std::string::npos) return false;
  if (resto.empty()) {
    porta = kPortaTcpImpressora;
    return !portaObrigatoria;
  }
  porta = Numero(resto.substr(1), 1, 65535);
  return porta != 0;
}

bool CaminhoWindows(std::string_view texto) {
  return texto.size() >= 3 && texto[1] == ':' && (texto[2] == '\\' || texto[2] == '/');
}

}  // namespace

EnderecoImpressora InterpretaPortaImpressora(std::string_view porta) {
  EnderecoImpressora e;
  // Set before any return, so that an unrecognised text can still be quoted in the error on
  // opening.
  e.texto = std::string(porta);
  auto define = [&e](TipoPortaImpressora tipo, std::string local) {
    e.tipo = tipo;
    e.local = std::move(local);
    return e;
  };
  if (porta.empty()) return e;
  if (ComecaSemCaixa(porta, "RAW:")) {
    if (porta.size() == 4) return e;
    return define(TipoPortaImpressora::Raw, std::string(porta.substr(4)));
  }
  if (ComecaSemCaixa(porta, "TCP:")) {
    std::string host;
    // After this prefix no other form is tried: "TCP:host:0" ends as Nenhuma.
    if (!SeparaHostPorta(porta.substr(4), false, host, e.portaTcp)) return e;
    return define(TipoPortaImpressora::Tcp, host);
  }
  // Only the prefix is rewritten, so "com3" becomes "COM3".
  if (NumeroPortaCom(porta) != 0) return define(TipoPortaImpressora::Serial, "COM" + std::string(porta.substr(3)));
  if (porta.rfind("/dev/tty", 0) == 0 || porta.rfind("/dev/pts/", 0) == 0)
    return define(TipoPortaImpressora::Serial, std::string(porta));
  if (CaminhoWindows(porta)) return define(TipoPortaImpressora::Arquivo, MapWindowsPath(porta).string());
  if (porta.find_first_of("/\\") == std::string_view::npos) {
    std::string host;
    // The port is required here, or a bare word would pass as a host. "caixa:9100" is Tcp,
    // "cupom.txt" goes on to the suffix test, and "caixa" alone is Nenhuma.
    if (SeparaHostPorta(porta, true, host, e.portaTcp)) return define(TipoPortaImpressora::Tcp, host);
    if (TerminaSemCaixa(porta, ".txt") || TerminaSemCaixa(porta, ".prn"))
      return define(TipoPortaImpressora::Arquivo, std::string(porta));
    // SeparaHostPorta stores the default 9100 even when it refuses a text for lacking a port; an
    // unrecognised address must not carry it.
    e.portaTcp = 0;
    return e;
  }
  return define(TipoPortaImpressora::Arquivo, MapWindowsPath(porta).string());
}

std::unique_ptr<PortaImpressora> AbrePortaImpressora(const EnderecoImpressora& endereco,
                                                     const OpcoesPortaImpressora& opcoes) {
  switch (endereco.tipo) {
    case TipoPortaImpressora::Serial: {
      // Works on a copy, as the caller's address is const. Only local changes to the device path;
      // texto keeps the name the user gave.
      EnderecoImpressora serial = endereco;
      if (NumeroPortaCom(serial.local) != 0) serial.local = CaminhoPortaCom(serial.local);
      return AbrePortaSerialImpressora(serial, opcoes);
    }
    case TipoPortaImpressora::Tcp: return AbrePortaTcpImpressora(endereco, opcoes);
    case TipoPortaImpressora::Arquivo: return AbrePortaArquivoImpressora(endereco, opcoes);
    case TipoPortaImpressora::Raw: return AbrePortaRawImpressora(endereco, opcoes);
    case TipoPortaImpressora::Nenhuma: break;
  }
  // Only Nenhuma gets here; an empty setting and an unknown text get different messages.
  if (endereco.texto.empty()) throw ErroPortaImpressora("A porta da impressora não foi informada");
  throw ErroPortaImpressora("A porta da impressora \"" + endereco.texto + "\" não indica nenhum dispositivo conhecido");
}

}  // namespace korvane::platform
