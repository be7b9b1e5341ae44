// The peer of the bank-slip benchmark: node-boleto over the same titles of
// bank 237. Reads one title a line ("agency wallet nosso-numero account
// yyyy-mm-dd cents"), times a pass over all of them after a warm-up pass,
// and writes the nanoseconds per title, then "code|typed line" a title.
'use strict'
const fs = require('fs')
const path = require('path')

const [, , modulos, entrada, saida] = process.argv
const boletoLib = require(path.join(modulos, 'node-boleto'))
const Boleto = boletoLib.Boleto
const barras = require(path.join(modulos, 'node-boleto', 'lib', 'barcode'))

const titulos = fs.readFileSync(entrada, 'utf8').split('\n').filter((l) => l.length > 0).map((l) => {
  const [agencia, carteira, nosso, conta, vencimento, centavos] = l.split(' ')
  return { agencia, carteira, nosso, conta, vencimento, centavos: parseInt(centavos, 10) }
})

let elementos = 0
function boleto (t) {
  const b = new Boleto({
    banco: 'bradesco',
    data_emissao: '2024-01-02T12:00:00Z',
    data_vencimento: t.vencimento + 'T12:00:00Z',
    valor: t.centavos,
    nosso_numero: t.nosso,
    numero_documento: '1',
    cedente: 'Frigorifico',
    cedente_cnpj: '18727053000174',
    agencia: t.agencia,
    codigo_cedente: t.conta,
    carteira: t.carteira
  })
  elementos += barras.binaryRepresentationForBarcodeData(b.barcode_data).length
  return b
}

for (const t of titulos) boleto(t) // warm-up
const passes = 5
let melhor = Infinity
for (let p = 0; p < passes; p++) {
  const inicio = process.hrtime.bigint()
  for (const t of titulos) boleto(t)
  const ns = Number(process.hrtime.bigint() - inicio)
  if (ns < melhor) melhor = ns
}
const linhas = [String(melhor / titulos.length)]
for (const t of titulos) {
  const b = boleto(t)
  linhas.push(b.barcode_data + '|' + b.linha_digitavel)
}
fs.writeFileSync(saida, linhas.join('\n') + '\n')
if (elementos === 0) process.exit(1)
