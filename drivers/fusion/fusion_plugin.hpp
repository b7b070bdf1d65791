#pragma once
// The Fusion interop server as the driver calls it. On the station machine a
// plug-in (FusionPlugin.so in the INTERFACE folder) bridges these calls to
// the vendor's forecourt server; only standard types cross the boundary.
//
// Every method answers the server's result code (1 is success); a failure of
// the bridge itself is thrown. Numbers inside texts use "." as the decimal
// separator, both ways.
//
// The factory KorvaneCriaPlugin is an unmangled C symbol (extern "C"). The
// program owns the object it answers and deletes it through the interface's
// virtual destructor, so the plug-in must be built with the same C++ compiler
// and standard library as the program; the library is never unloaded, so the
// object and anything it left behind may live until the process ends.
#include <cstdint>
#include <string>

namespace korvane {

// The out values of getSale, in the server's order; the ones the driver
// does not read keep their place so the record stays whole.
struct VendaFusion {
  std::int32_t bomba = 0;
  std::int32_t mangueira = 0;
  std::int32_t auxiliar = 0;  // item 3: only copied into the raw text
  std::string volume;
  std::string valor;
  std::string precoUnitario;
  std::int32_t numero7 = 0;
  std::string texto8, texto9, texto10;
  std::string data;  // "yyyymmdd"
  std::string hora;  // "hhmmss"
  std::int64_t valor13 = 0;
  std::string texto14;
  std::string etiqueta;  // attendant tag; "PREPAY...~TAG=<16 characters>" for a prepaid sale
  std::string texto16;   // only copied into the raw text
  std::string encerrante;
  std::string texto18, texto19, texto20, texto21;
};

class IFusionInterop {
 public:
  static constexpr int kVersao = 1;
  virtual ~IFusionInterop() = default;

  virtual void connect(const std::string& ip) = 0;
  // 1 = connected.
  virtual std::uint8_t getConnectionStatus() = 0;

  virtual std::int32_t stopPump(std::int32_t bomba) = 0;
  virtual std::int32_t authorizePump(std::int32_t bomba) = 0;
  virtual std::int32_t unblockPump(std::int32_t bomba) = 0;
  virtual std::int32_t blockPump(std::int32_t bomba) = 0;
  // tipo "MONEY", modo "PRESET"; requisicao numbers the request.
  virtual std::int32_t presetPump(std::int32_t bomba, const std::string& tipo, const std::string& valor,
                                  std::int32_t mangueira, std::int32_t requisicao, const std::string& modo) = 0;
  virtual std::int32_t getTotals(std::int32_t bomba, std::int32_t mangueira, std::string& volume,
                                 std::string& segundo) = 0;
  virtual std::int32_t getPrice(std::int32_t bomba, std::int32_t mangueira, std::string& preco) = 0;
  // nivel: 1, 2 or 3 (levels A, B, C), by reference as the server takes it.
  virtual std::int32_t changePrice(std::int32_t grade, std::int32_t modo, const std::string& preco,
                                   std::string& saida, std::int32_t& nivel) = 0;
  virtual std::int32_t getPumpStatus(std::int32_t bomba, std::string& estado, std::string& segundo) = 0;
  // numero by reference: the server may leave another number in it.
  virtual std::int32_t getSale(std::int32_t& numero, VendaFusion& venda) = 0;
};

}  // namespace korvane
