// The storage remittance on the test plant, for the warehouse-file import:
// a remittance order (7090, on load list 690) whose bookings took boxes to
// the outside warehouse, the boxes back in stock pointing at them, two open
// orders of load list 700 with one item of product 101 each (7007, 7008),
// boxes read by their number alone, and the folder "C:\ARMAZEM" of the
// shipping parameters mapped to a folder of the test's own.
#pragma once

#include <filesystem>
#include <string>

#include "shipping/testing/planta.h"

namespace shipping::testing {

class PlantaArmazem : public PlantaExpedicao {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Boxes `primeiro` to `ultimo` sent to the warehouse on the remittance and
  // in stock again (20.5 kg each).
  void Armazenadas(int primeiro, int ultimo, int produto = 101);
  // The file written in the warehouse folder; its name as the dialog gives it.
  std::string Arquivo(const std::string& texto, const std::string& nome = "caixas.txt");

  // The box number in 11 digits, its 40-character barcode of the plant's
  // layout, and a line of the warehouse file.
  static std::string Caixa(int id);
  static std::string Barras(int id);
  static std::string Linha(int id, const std::string& pedido);

 private:
  std::filesystem::path pasta_;
};

}  // namespace shipping::testing
