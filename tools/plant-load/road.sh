# The window script of one dock's reception road, played :receptions times in one run of
# the host: scripts/demo-roads/reception.ui with the dock's own invoices and box labels.
# Usage (sourced): reception_road DOCK RECEPTIONS > FILE

# A box label as the reader sends it: box (8), factory (3), EAN, net weight (7, 3
# decimals), the decimals digit, the date, "01" and the serial reader's closing "A".
_plant_label() { printf '%s002%s%s324121901A' "$1" "$2" "$3"; }

reception_road() {
  local dock=$1 receptions=$2 n box l1 l2 l3 l4
  echo "# Dock $dock: $receptions receptions, played one after the other."
  echo "form F_Recepcao_Produto"
  for ((n = 1; n <= receptions; n++)); do
    echo "  click B_Novo"
    echo "  click B_Encerra"
    echo "  message yes confirmation \"Confirma encerramento ?\""
  done
  echo "  click B_Sair"
  echo "end"
  for ((n = 1; n <= receptions; n++)); do
    box=$(printf '%02d%04d' "$dock" "$n")
    l1=$(_plant_label "${box}01" 7891234000010 0012345)
    l2=$(_plant_label "${box}02" 7891234000010 0011870)
    l3=$(_plant_label "${box}03" 7891234000010 0012010)
    l4=$(_plant_label "${box}04" 7891234000027 0008450)
    cat <<UI
form F_Recepcao_Produto_Detalhe
  note reception $n of dock $dock: invoice $((10000 + 100 * dock + n))
  type DBEdit1 1005
  select rgTipoDocumento 1
  type DBEdit3 $((10000 + 100 * dock + n))
  type DBEdit4 1
  type dbAlmoxarifado 1
  type dbDestino 3
  check cbImprimeEtq
  type edtIdioma 1
  check cbPaletizar
  device leitor "$l1\r\n"
  device leitor "${l2:0:20}"
  device leitor "${l2:20}\r\n"
  device leitor "$l3\r\n"
  device leitor "$l4\r\n"
  note the first box's label read again
  device leitor "$l1\r\n"
  select rgFormaEntrada 1
  check cbPesoAutomatico
  type edProduto 1020
  focus edPeso
  device balanca "\x02E0000000\x03"
  device balanca "\x02E0009500\x03\x02E0009500\x03\x02E0009500\x03\x02E0009500\x03"
  device balanca "\x02E0000000\x03"
  device balanca "\x02E0010200\x03\x02E0010200\x03\x02E0010200\x03\x02E0010200\x03"
  device balanca "\x02E0000000\x03"
  click B_Sair
end
form F_MensagemPadrao
  click btnOk
end
form F_Recepcao_Produto_Inconsistencias
  click b_SelecionarTodos
  click SpeedButton4
  message ok information "Processamento concluído !"
  click B_Sair
end
form F_Recepcao_Produto_Justificar
  type Memo1 Caixas pesadas na doca
  click SpeedButton2
end
UI
  done
}
