# The window script of one dock's reception road, played :receptions times in one run of
# the host: scripts/demo-roads/reception.ui with the dock's own invoices and box labels.
# Usage (sourced): reception_road DOCK RECEPTIONS > FILE

# The operator's pace at a dock: the milliseconds before each label read and each
# weighing (the driver's `wait`, on the host's own clock), from DOCK_PACE; 0 reads flat out.
_dock_pace() { ((${DOCK_PACE:-0} > 0)) && echo "  wait $DOCK_PACE" || true; }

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
$(_dock_pace)
  device leitor "$l1\r\n"
$(_dock_pace)
  device leitor "${l2:0:20}"
  device leitor "${l2:20}\r\n"
$(_dock_pace)
  device leitor "$l3\r\n"
$(_dock_pace)
  device leitor "$l4\r\n"
  note the first box's label read again
$(_dock_pace)
  device leitor "$l1\r\n"
  select rgFormaEntrada 1
  check cbPesoAutomatico
  type edProduto 1020
  focus edPeso
  device balanca "\x02E0000000\x03"
$(_dock_pace)
  device balanca "\x02E0009500\x03\x02E0009500\x03\x02E0009500\x03\x02E0009500\x03"
  device balanca "\x02E0000000\x03"
$(_dock_pace)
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

# The operator's pace at a door: the milliseconds between two label reads (the driver's
# `wait`, on the host's own clock), from DOOR_PACE; 0 reads flat out.
_door_pace() { ((${DOOR_PACE:-0} > 0)) && echo "  wait $DOOR_PACE" || true; }

# A box label as a shipping door's reader sends it: box (8), company (3), EAN of the
# demo's product 301, weight (7, 3 decimals), the decimals digit, the date and "01".
_door_label() { printf '%s0017891234000301%s324121901' "$1" "$2"; }

# The weighings of a load list's second order at its door (1 + N % 2 of them), in the
# station's block: scale mode on the item's row (product 302, line lot 55, one piece,
# labels printed and boxes weighed at once), for each an empty platform and four stable frames, the item's
# weight awaited; then back to reader mode on the first order's row.
_DOOR_GROSS=(0031200 0028600) _DOOR_NET=(30,000 57,400)
_door_weighings() {
  local w
  cat <<UI
  note the second item weighed: $((1 + $1 % 2)) box(es) of the hanging-line product
  pick-row DBGrid2 1
  click rbEmbarqueBalanca
  wait-until rbEmbarqueBalanca Checked true 0
  type NumEdit3 302
  key Enter
  type NumEdit1 55
  key Enter
  type NumEdit4 1
  key Enter
  check cbImprimeEtqAut
  check cbPesaAutomatico
  wait-until CheckBox_LerEtiqueta Checked false 0
UI
  for ((w = 0; w <= $1 % 2; w++)); do
    _door_pace
    echo '  device balanca "\x02E0000000\x03"'
    printf '  device balanca "\\x02E%s\\x03"\n' "${_DOOR_GROSS[w]}"{,,,}
    echo "  wait-until DBText6 Caption ${_DOOR_NET[w]}"
  done
  cat <<UI
  device balanca "\x02E0000000\x03"
  click rbEmbarqueLeitor
  wait-until rbEmbarqueLeitor Checked true 0
  pick-row DBGrid2 0
UI
}

# The window script of one shipping door, played over its :loads load lists in one run
# of the host (the demo's road, scripts/demo-roads/shipping.ui, in a loop): each load
# list's three boxes read at the door, its second order's boxes weighed (_door_weighings),
# both items closed by the supervisor, its closing
# ("Fechamento") with the seal; every REVERSE-th load list's closing is then reversed
# ("Estornar Fechamento"), the station's reversal mode takes its last box off, the box
# is read again, and the load list is closed again. The list window shows only the
# door's own day, so its first row is always the door's next load list (the highest).
# With SHARED 1 the boxes were booked before by both doors of the pair (shipping_booking):
# the door finds the item's six boxes, and closes.
# Usage (sourced): shipping_road DOOR LOADS REVERSE PASSWORD [SHARED] > FILE
shipping_road() {
  local door=$1 loads=$2 reverse=$3 senha=$4 shared=${5:-0} n r day b1 b2 b3 total=61,400 less=40,300
  day=$(date -d "-$((30 + door)) days" +%d/%m/%Y)
  local verifica="form F_Verifica_Senha
  type Usuario MORVO_DEMO
  type Senha $senha
  click B_OK
end"
  local aprova="form F_Login_Aprovacao
  type Senha $senha
  key Enter
end"
  ((shared)) && total=122,800 less=101,700
  echo "# Door $door: $loads load lists, played one after the other (the highest first)."
  echo "form F_ExpedicaoNovo"
  echo "  type data_inicial $day"
  echo "  type data_final $day"
  echo "  check cbConcluido"
  for ((n = loads; n >= 1; n--)); do
    r=$((5000 + 100 * door + n))
    echo "  note load list $r"
    echo "  wait-until DBGrid1 RecordCount $n 0"
    echo "  pick-row DBGrid1 0"
    echo "  click b_contar"
    echo "  pick-row DBGrid1 0"
    echo "  wait-until B_EncerrarRomaneio Caption \"Desfazer Encerramento\" 0"
    echo "  click b_fechamento"
    if ((reverse > 0 && n % reverse == 0)); then
      echo "  note its closing reversed, a box taken off and read again, and closed again"
      echo "  click B_EstornarFechamento"
      echo "  message yes confirmation \"Deseja estornar o fechamento do Romaneio Selecionado? \""
      echo "  wait-until DBGrid1 RecordCount $n 0"
      echo "  pick-row DBGrid1 0"
      echo "  click b_contar"
      echo "  pick-row DBGrid1 0"
      echo "  wait-until B_EncerrarRomaneio Caption \"Desfazer Encerramento\" 0"
      echo "  click b_fechamento"
    fi
  done
  echo "  wait-until DBGrid1 RecordCount 0 0"
  echo "  close"
  echo "end"
  for ((n = loads; n >= 1; n--)); do
    r=$((5000 + 100 * door + n))
    b1=$(_door_label "$(printf '7%02d%03d01' "$door" "$n")" 0020500)
    b2=$(_door_label "$(printf '7%02d%03d02' "$door" "$n")" 0019800)
    b3=$(_door_label "$(printf '7%02d%03d03' "$door" "$n")" 0021100)
    cat <<UI
form F_ExpedicaoNovoDetalhe
$(if ((shared)); then
  echo "  note load list $r of door $door: the pair's six boxes booked"
  echo "  wait-until rbEmbarqueLeitor Checked true 0"
  echo "  wait-until DBText6 Caption $total 0"
else
  echo "  note load list $r of door $door: three boxes read"
  echo "  wait-until rbEmbarqueLeitor Checked true 0"
  _door_pace
  echo "  device leitor \"$b1\\r\\n\""
  echo "  wait-until DBText6 Caption 20,500"
  _door_pace
  echo "  device leitor \"${b2:0:20}\""
  echo "  device leitor \"${b2:20}\\r\\n\""
  echo "  wait-until DBText6 Caption 40,300"
  _door_pace
  echo "  device leitor \"$b3\\r\\n\""
  echo "  wait-until DBText6 Caption $total"
fi)
$(_door_weighings "$n")
  click B_Encerra
  pick-row DBGrid2 1
  click B_Encerra
  click B_Sair
end
$verifica
$verifica
$aprova
form F_ExpedicaoNovoRomaneioDetalhe
  type DBEdit6 L-$r
  type DBEdit2 1
  click B_Grava
end
UI
    if ((reverse > 0 && n % reverse == 0)); then
      cat <<UI
$aprova
form F_PesquisaGlobal2
  type Word_Search $r
  click B_Pesquisa
  click B_OK
end
form F_ExpedicaoNovoDetalhe
  note load list $r reopened: its last box taken off, read again, the item closed again
  click B_Processo
  message yes warning "Deseja realmente passar para o modo \"ESTORNO\" ?"
  wait-until B_Processo Caption E&xpedir 0
$(_door_pace)
  device leitor "$b3\r\n"
  wait-until B_Processo Caption E&stornar
  wait-until DBText6 Caption $less
$(_door_pace)
  device leitor "$b3\r\n"
  wait-until DBText6 Caption $total
  click B_Encerra
  click B_Sair
end
$verifica
form F_ExpedicaoNovoDetalheQtdeEstorno
  type edtQuantidadeEstorno 1
  click SpeedButton2
end
$verifica
$aprova
form F_ExpedicaoNovoRomaneioDetalhe
  type DBEdit6 L-$r
  type DBEdit2 1
  click B_Grava
end
UI
    fi
  done
}

# The booking round of a door that shares its pair's load lists: for each of the pair's
# load lists (those of door OWNER, in the list window's order) the door's own three boxes
# read while the other door reads its own to the same order item; nothing is closed.
# Usage (sourced): shipping_booking OWNER DOOR LOADS > FILE
shipping_booking() {
  local owner=$1 door=$2 loads=$3 n r day b1 b2 b3
  day=$(date -d "-$((30 + owner)) days" +%d/%m/%Y)
  echo "# Door $door: its boxes for the $loads load lists of door $owner, booked beside door $owner's."
  echo "form F_ExpedicaoNovo"
  echo "  type data_inicial $day"
  echo "  type data_final $day"
  echo "  check cbConcluido"
  echo "  wait-until DBGrid1 RecordCount $loads 0"
  for ((n = loads; n >= 1; n--)); do
    echo "  pick-row DBGrid1 $((loads - n))"
    echo "  click b_contar"
  done
  echo "  close"
  echo "end"
  for ((n = loads; n >= 1; n--)); do
    r=$((5000 + 100 * owner + n))
    b1=$(_door_label "$(printf '7%02d%03d01' "$door" "$n")" 0020500)
    b2=$(_door_label "$(printf '7%02d%03d02' "$door" "$n")" 0019800)
    b3=$(_door_label "$(printf '7%02d%03d03' "$door" "$n")" 0021100)
    cat <<UI
form F_ExpedicaoNovoDetalhe
  note load list $r: door $door's three boxes (the counter counts this door's own)
  wait-until rbEmbarqueLeitor Checked true 0
$(_door_pace)
  device leitor "$b1\r\n"
  wait-until txtContador Caption 000001
$(_door_pace)
  device leitor "${b2:0:20}"
  device leitor "${b2:20}\r\n"
  wait-until txtContador Caption 000002
$(_door_pace)
  device leitor "$b3\r\n"
  wait-until txtContador Caption 000003
  click B_Sair
end
UI
  done
}
