#!/usr/bin/env bash
# `make demo` on a machine without a display: scripts/demo reloads the demo database (in
# the tests' cluster, apart from their databases) and plays the reception road, then the
# shipping road, each at its simulated station; it must end with status 0 and print what
# each road left behind.
# Usage: demo_road_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
SRC=$1
BUILD=$2
export MORVO_VAR_DIR=${MORVO_VAR_DIR:-$SRC/var/test}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u MORVO_UI -u MORVO_UI_SCRIPT -u MORVO_UI_TRANSCRIPT -u MORVO_SETTINGS \
  -u PGSERVICEFILE "$SRC/scripts/demo" "$BUILD" 2>&1)
status=$?
printf '%s\n' "$out"
echo "----"
((status == 0)) || fail "scripts/demo ended with status $status"

has_line() { grep -qxF -- "$1" <<<"$out" || fail "no line \"$1\""; }
# The rows written: six boxes (four read, two weighed) with their box rows, both
# products' pallets closed, the header closed by the demo user.
has_line "boxes: 6 items, 6 box rows"
has_line "pallets: 2, 2 closed"
grep -qE '^reception [0-9]+: closed by MORVO_DEMO$' <<<"$out" || fail "the reception is not closed"
# The labels printed: each box's in the order read or weighed, and each pallet's as its
# third box closes it (the two kinds go out through separate jobs, so they interleave
# as the jobs run).
has_line "== reception: labels printed (8, in $MORVO_VAR_DIR/demo/reception/etiquetas.zpl) =="
labels=$(sed -n '/^== reception: labels printed/,/^==/{/^  /p}' <<<"$out" | tr -d ' ')
boxes=$(grep '^CAIXA' <<<"$labels" | paste -sd,)
pallets=$(grep '^PALLET' <<<"$labels" | paste -sd,)
expected=CAIXA00000301002,CAIXA00000302002,CAIXA00000303002,CAIXA00000304002,CAIXA00004101001,CAIXA00004102001
[[ $boxes == "$expected" ]] || fail "box labels $boxes, not $expected"
[[ $pallets == PALLET1,PALLET2 ]] || fail "pallet labels $pallets, not PALLET1,PALLET2"
# The lines of one road's section: from its heading to the next one.
section() { sed -n "/^== $1: $2/,/^== /p" <<<"$out"; }
# The closing document reached the webhook service once, with one entry per product.
[[ $(section reception 'the webhook' | grep -c '^POST /webhooks/') -eq 1 ]] || fail "not one POST to the webhook service"
grep -qF '"itens":[{"codigo_produto":"1010","quantidade":3,"peso":36.225},{"codigo_produto":"1020","quantidade":4,"peso":27.15}]' \
  <<<"$out" || fail "the document's items"
# The shipping road: three boxes booked by the reader and one weighed on the scale (30 kg
# net of the trolley, its label printed), both items closed by the supervisor, the closing
# posted once with both orders and the box weights, the load list sealed.
has_line "bookings: 4 boxes, 91.400 kg"
has_line "== shipping: labels printed (1, in $MORVO_VAR_DIR/demo/shipping/etiquetas.zpl) =="
has_line "load list 950: closed, seal L-950"
shipping_posts=$(section shipping 'the webhook')
[[ $(grep -c '^POST /webhooks/' <<<"$shipping_posts") -eq 1 ]] || fail "not one POST of the shipping closing"
grep -qF '"operacao":"insert","id_integracao":950' <<<"$shipping_posts" || fail "the shipping closing's document"
grep -qF '"itens":[{"codigo_produto":301,"quantidade":3,"peso":61.4}]' <<<"$shipping_posts" ||
  fail "the shipping closing's items"
grep -qF '"numero_pedido":9502,"cnpj":"22333444000155","itens":[{"codigo_produto":302,"quantidade":1,"peso":30}]' \
  <<<"$shipping_posts" || fail "the weighed box in the shipping closing"
# The first box's label read again: the operator saw why it was refused.
grep -qF 'wait until lblMsg.Caption = "Atenção!\rEsta etiqueta ja foi recepcionada!"' <<<"$out" ||
  fail "the transcript does not show the repeated label's message"
# The stand-alone certificate: two pages (the thirteenth product continues), as text, PDF
# and the port's ESC/P bytes.
grep -qE '^== printing: the stand-alone certificate \(2 pages; text, PDF and the port.s [0-9]+ bytes in ' <<<"$out" ||
  fail "the certificate's heading"
grep -qF 'CONTINUA...' <<<"$out" || fail "the certificate does not continue"
grep -qF 'MIÚDOS BOVINOS CONGELADOS' <<<"$out" || fail "the thirteenth product"
for f in certificado.pdf lpt1.prn; do
  [[ -s $MORVO_VAR_DIR/demo/printing/$f ]] || fail "no $f"
done
[[ -e $MORVO_VAR_DIR/demo/printing/settings.ini ]] && fail "the printing settings copy stayed"
# The script was played through: nothing left unused, no failure in the transcript.
grep -qi 'unused' <<<"$out" && fail "the transcript lists unused script lines"

((failures == 0)) || { echo "$failures failure(s)"; exit 1; }
echo "ok"
