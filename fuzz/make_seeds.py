#!/usr/bin/env python3
"""Writes the seed corpora: frames, packets, answers and files as the readers'
own tests build them. Each seed starts with the settings bytes its target
reads first (see the target's source)."""
import os, sys

here = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    d = os.path.join(here, "corpus", target)
    os.makedirs(d, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def registro(n, campos):
    s = [" "] * n
    for pos, txt in campos:
        for i, ch in enumerate(txt):
            if pos - 1 + i < n:
                s[pos - 1 + i] = ch
    return "".join(s)


# Scale frames: mode, stab pos, stab char len + chars, weight pos, len,
# decimals, checks, start char, frame len, seq pos, seq len, piece size.
def balanca(modo, est, car, ini, tam, dec, verif, inicio, buf, seqp, seqt, pedaco, linha):
    cab = bytes([modo, est, len(car)]) + car.encode() + bytes([ini, tam, dec, verif, inicio, buf, seqp, seqt, pedaco])
    return cab + linha.encode("latin-1")

put("fuzz_balanca", "generico_estavel", balanca(1, 1, "E", 3, 6, 3, 0, 2, 10, 0, 0, 4, "\x02E 001000\r\n\x02E 002500\r\n"))
put("fuzz_balanca", "leituras_iguais", balanca(0, 0, "", 1, 6, 2, 3, 2, 8, 0, 0, 1, "\x02001250\r\n" * 4))
put("fuzz_balanca", "prix", balanca(4, 0, "", 2, 6, 3, 0, 2, 12, 0, 0, 3, "\x02 001234 kg\r\n" * 3))
put("fuzz_balanca", "sequencia", balanca(8 | 1, 1, "E", 3, 6, 3, 0, 2, 16, 10, 4, 5, "\x02E 0012340001\r\n\x02E 0012340002\r\n"))
put("fuzz_balanca", "toledo", balanca(1, 1, " ", 2, 6, 3, 0, 2, 17, 0, 0, 17, "\x02 0 01234000000\r"))

# Data packets: mode (start len | stop len << 2 | include 16 | size 32),
# start, stop, [size], piece size, bytes.
put("fuzz_pacote", "stx_etx", bytes([1 | (1 << 2) | 16, 2, 3, 3]) + b"\x0212\x03\x02" + b"9" * 40)
put("fuzz_pacote", "crlf", bytes([2 << 2, 13, 10, 7]) + b"E 001000\r\nE 002000\r\n")
put("fuzz_pacote", "tamanho", bytes([1 | 32, 2, 32, 1]) + b"\x02" + b"C" * 70)

# Webhook answers.
for i, t in enumerate([
    '{"status":"OK","message":"gravado"}',
    '{"status":"Erro","message":"Pedido 12 não encontrado","errorCode":"404"}',
    '{"status":"OK","mensagem":null}',
    '[{"status":"OK"},{"message":1.5e300}]',
]):
    put("fuzz_webhook", "resposta%d" % i, t)

# SOAP answers: the first byte picks the operation (0 ConsultaCep).
env = ('<?xml version="1.0" encoding="utf-8"?>'
       '<SOAP-ENV:Envelope xmlns:SOAP-ENV="http://schemas.xmlsoap.org/soap/envelope/" '
       'xmlns:xsd="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
       'xmlns:SOAP-ENC="http://schemas.xmlsoap.org/soap/encoding/" xmlns:NS1="urn:U_Kelvor-IKelvorCep" '
       'xmlns:NS2="urn:ActionWebService"><SOAP-ENV:Body SOAP-ENV:encodingStyle="http://schemas.xmlsoap.org/soap/encoding/">%s'
       '</SOAP-ENV:Body></SOAP-ENV:Envelope>')
cep = ('<NS1:ConsultaCepResponse><return xsi:type="SOAP-ENC:Array" SOAP-ENC:arrayType="NS2:CepStruct[1]">'
       '<item href="#1"/></return></NS1:ConsultaCepResponse>'
       '<NS2:CepStruct id="1" xsi:type="NS2:CepStruct"><cod_munic xsi:type="xsd:string">4106902</cod_munic>'
       '<cep xsi:type="xsd:string">80010000</cep><endereco xsi:type="xsd:string">Rua XV de Novembro</endereco>'
       '<uf xsi:type="xsd:string">PR</uf><nome_munic xsi:type="xsd:string">Curitiba</nome_munic>'
       '<bairro xsi:type="xsd:string">Centro</bairro></NS2:CepStruct>')
put("fuzz_soap", "consulta_cep", b"\x00" + (env % cep).encode())
vazio = ('<NS1:ConsultaEnderecoResponse><return xsi:type="SOAP-ENC:Array" SOAP-ENC:arrayType="NS2:CepStruct[0]"/>'
         '</NS1:ConsultaEnderecoResponse>')
put("fuzz_soap", "consulta_endereco_vazia", b"\x01" + (env % vazio).encode())
falha = ('<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>CEP inválido</faultstring>'
         '<faultactor>cep</faultactor><detail>8 dígitos</detail></SOAP-ENV:Fault>')
put("fuzz_soap", "falha", b"\x00" + (env % falha).encode())
put("fuzz_soap", "nao_xml", b"\x00<html>502 Bad Gateway</html>")
# Route monitoring's answers as its SOAP::Lite peer writes them: 8
# sgrEditarProgramacao, 9 RetornarAnomalias, 10 ConsultaIndicadores.
ravex = ('<?xml version="1.0" encoding="UTF-8"?><soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/" '
         'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><soap:Body>'
         '<%sResponse xmlns="http://ravex.invalid/sivirafull/Service.asmx"><%sResult>%s</%sResult></%sResponse>'
         '</soap:Body></soap:Envelope>')
def put_ravex(name, byte, op, result):
    put("fuzz_soap", name, bytes([byte]) + (ravex % (op, op, result, op, op)).encode())
put_ravex("ravex_programacao", 8, "sgrEditarProgramacao",
          '<ReturnID>0</ReturnID><ReturnDescription>Programação alterada</ReturnDescription><ReturnDataset>'
          '<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" id="NewDataSet"><xs:element name="Table">'
          '<xs:complexType><xs:sequence/></xs:complexType></xs:element></xs:schema>'
          '<diffgr:diffgram xmlns:diffgr="urn:schemas-microsoft-com:xml-diffgram-v1"><NewDataSet xmlns=""/>'
          '</diffgr:diffgram></ReturnDataset>')
put_ravex("ravex_anomalias", 9, "RetornarAnomalias",
          '<Anomalia><TipoRetorno>1</TipoRetorno><Motivo>Avaria</Motivo><IdViagem>88</IdViagem>'
          '<DevolucaoContabil>true</DevolucaoContabil><ItensDevolvidos><ItemAnomalia><Codigo>100</Codigo>'
          '<QtdeDevolvida>2.5</QtdeDevolvida><PesoBrutoDevolvido xsi:nil="true"/></ItemAnomalia></ItensDevolvidos>'
          '</Anomalia><Anomalia><TipoRetorno>2</TipoRetorno><SerieNF>1</SerieNF></Anomalia>')
put_ravex("ravex_indicadores", 10, "ConsultaIndicadores",
          '<Indicadores><TripId>4711</TripId><EfetividadeNF>98.5</EfetividadeNF><Devolucao>1.25</Devolucao>'
          '<Reentrega>0</Reentrega><ViagensAprovadasFrio>100</ViagensAprovadasFrio><Homologacao>97</Homologacao>'
          '<Largada>99.1</Largada><Motivo>Atraso</Motivo></Indicadores>')

# Return files: the first byte picks the bank (0 341, 1 653, 2 104).
z13 = "0" * 13
def header400(banco, data):
    return registro(400, [(1, "02RETORNO01COBRANCA"), (47, "  FRIGORIFICO RETORNO  "), (77, banco), (95, data),
                          (109, " 42  "), (395, "000001")])
def detalhe400(extra=()):
    campos = [(1, "1"), (2, "02"), (4, "12345678000195"), (18, "0057"), (24, "12345"), (29, "7"), (38, "SEU"),
              (63, "01234567"), (83, "109"), (109, "06"), (153, z13), (174, "01"), (176, z13), (215, z13),
              (228, z13), (241, z13), (267, z13), (280, z13), (296, "000000"), (325, "PAGADOR")]
    return registro(400, campos + list(extra))
trailer400 = "9" + " " * 393 + "000009"
for i, banco in enumerate(["341", "653", "104"]):
    linhas = [header400(banco, "010170"),
              detalhe400([(2, "01"), (109, "08"), (153, "0000000123456"), (296, "311269"), (325, "  José Pagador")]),
              "X  a line that is no detail", "", detalhe400([(2, "07"), (109, "99"), (280, " " * 13)]), trailer400]
    put("fuzz_retorno", "cnab400_" + banco, bytes([i]) + "\r\n".join(linhas).encode("cp1252"))

def l240(c): return registro(240, c)
h240 = l240([(1, "104"), (4, "0000"), (8, "0"), (18, "2"), (19, "12345678000195"), (33, "0000000000123456"),
             (53, "01234"), (58, "5"), (59, "000000005678"), (71, "9"), (73, "  FRIGORIFICO  "), (143, "2")])
hl = l240([(1, "104"), (8, "1"), (9, "T01"), (184, "  000042"), (192, "05032026")])
def T(nosso, mov="06"):
    return l240([(1, "104"), (8, "3"), (14, "T"), (16, mov), (47, nosso), (59, "SEU00000001"), (74, "10042026"),
                 (82, "000000000123456"), (133, "1"), (134, "000012345678909"), (149, "  JOSE PAGADOR  "),
                 (199, "000000000000250"), (214, "AB")])
def U(juros):
    return l240([(1, "104"), (8, "3"), (14, "U"), (18, juros), (33, "000000000000200"), (48, "000000000000300"),
                 (63, "000000000000400"), (108, "            500"), (123, " " * 15), (146, "12042026")])
seg = lambda c: l240([(1, "104"), (8, "3"), (14, c)])
tl = l240([(1, "104"), (8, "5")])
ta = l240([(1, "104"), (4, "9999"), (8, "9")])
linhas = [h240, hl, T("0000000001"), U("000000000000100"), seg("Y"), T("0000000002"), U("000000000009900"), tl,
          hl, T("0000000003", "17"), seg("R"), T("0000000004", "99"), U("000000000000001"), tl, ta, ""]
put("fuzz_retorno", "cnab240_104", b"\x02" + "\r\n".join(linhas).encode("cp1252"))

# Oracle-dialect SQL: the translator's own case file, one statement a seed.
casos = os.path.join(here, "..", "platform", "db", "testdata", "dialect_cases.txt")
n = 0
if os.path.exists(casos):
    for linha in open(casos, encoding="utf-8"):
        linha = linha.rstrip("\n")
        if linha.startswith("sql: ") and n < 80:
            put("fuzz_oracle", "caso%02d" % n, linha[5:])
            n += 1
for i, s in enumerate([
    "SELECT NVL(A.X, 0) FROM T A WHERE ROWNUM <= 10 AND A.D > SYSDATE - 1",
    "SELECT A.X FROM T A, U B WHERE A.ID = B.ID(+) AND B.N = :NOME",
    "BEGIN UPDATE T SET X = 1 WHERE ID = :ID; IF SQL%ROWCOUNT = 0 THEN INSERT INTO T VALUES (:ID, 1); END IF; END;",
    "SET ROLE MORVO_USER IDENTIFIED BY \"x\"",
    "INSERT INTO T (A) VALUES (:A) RETURNING ID INTO :ID",
    "SELECT DECODE(A, 1, 'um', 'outro') || TO_CHAR(SYSDATE, 'DD/MM/YYYY') FROM DUAL",
]):
    put("fuzz_oracle", "sql%d" % i, s)

# Registry answers: mode (1: the city lookup fails), city length + city,
# customer registration length + registration, then the gateway's body.
def cadastro_xml(cstat, motivo, cadastros):
    x = ('<?xml version="1.0" encoding="UTF-8"?><retConsCad versao="2.00"><infCons>'
         "<verAplic>SP-2.0</verAplic><cStat>" + cstat + "</cStat><xMotivo>" + motivo +
         "</xMotivo><UF>SP</UF><CNPJ>11222333000144</CNPJ><cUF>35</cUF>")
    for ie, csit, nome, lgr, bairro, cmun, xmun, cep in cadastros:
        x += ("<infCad><IE>" + ie + "</IE><CNPJ>11222333000144</CNPJ><UF>SP</UF><cSit>" + csit +
              "</cSit><xNome>" + nome + "</xNome><xRegApur>NORMAL</xRegApur><CNAE>4711302</CNAE><ender><xLgr>" +
              lgr + "</xLgr><nro>100</nro><xBairro>" + bairro + "</xBairro><cMun>" + cmun + "</cMun>")
        if xmun:
            x += "<xMun>" + xmun + "</xMun>"
        x += "<CEP>" + cep + "</CEP></ender></infCad>"
    return x + "</infCons></retConsCad>"


def cadastro(modo, cidade, ie, corpo):
    c, i = cidade.encode(), ie.encode()
    return bytes([modo, len(c)]) + c + bytes([len(i)]) + i + (corpo if isinstance(corpo, bytes) else corpo.encode())

ativo = ("110042490114", "1", "SUPERMERCADOS BOA COMPRA LTDA", "RUA D&apos;&Aacute;GUA", "CENTRO", "3550308",
         "SAO PAULO", "01001000")
inativo = ("220000000001", "0", "FILIAL ANTIGA", "RUA A", "S&Atilde;O JO&#xC3;O", "3550308", "-", "01002000")
put("fuzz_cadastro", "uma", cadastro(0, "SÃO PAULO", "", cadastro_xml("111", "Uma ocorrencia", [ativo])))
put("fuzz_cadastro", "varias", cadastro(0, "S&Atilde;O PAULO", "0220000000001",
                                        cadastro_xml("112", "Mais de uma", [inativo, ativo])))
put("fuzz_cadastro", "varias_sem_cidade", cadastro(1, "", "", cadastro_xml("112", "Mais de uma", [inativo])))
put("fuzz_cadastro", "nenhuma", cadastro(0, "", "", cadastro_xml("259", "Rejeicao: CNPJ nao cadastrado", [])))
put("fuzz_cadastro", "excecao", cadastro(0, "", "", "EspdManNFeException|Falha na consulta; tente novamente|exception;"))
put("fuzz_cadastro", "pagina_antiga", cadastro(0, "", "", cadastro_xml("111", "Uma", [ativo]).encode("utf-8")
                                                .replace(b"SAO", b"S\xc3O")))
put("fuzz_cadastro", "referencias", cadastro(0, "", "", "<cStat>111</cStat><infCad><xNome>A &amp; B &#201;&#x1F600;"
                                             "&eacute; &bogus; &#0; &#xD800;</xNome><cSit>1</cSit></infCad>"))

# Addressing labels, as read (the reader's CR LF included).
for nome, rotulo in [("camara", "C12\r\n"), ("endereco", " E503 "), ("pallet", "P000123"), ("pallet_longo", "P12345678901234567890"),
                     ("nao_numerico", "P12A"), ("fora_do_padrao", "X12"), ("minuscula", "p1")]:
    put("fuzz_enderecamento", nome, rotulo)

# Label job data. Layout field: 0, mode (1 blanks out, 2 fixed, 4 a known
# column), kind (V U C "" v), size, record, column choice, format length +
# format, content. Unicode field: 1, then the hexadecimal text.
def campo(modo, tipo, tam, reg, col, fmt, conteudo=""):
    f = fmt.encode()
    return bytes([0, modo, tipo, tam, reg, col, len(f)]) + f + conteudo.encode()

put("fuzz_etiqueta", "constante_fixa", campo(2, 2, 20, 1, 0, "", "PRODUTO D'ÁGUA"))
put("fuzz_etiqueta", "constante_sem_espacos", campo(1, 3, 0, 2, 0, "", "  SIF 1234  "))
put("fuzz_etiqueta", "peso", campo(4 | 2, 0, 10, 3, 0, "9990D000"))
put("fuzz_etiqueta", "validade", campo(4, 0, 10, 4, 2, "DD/MM/YYYY"))
put("fuzz_etiqueta", "descricao_unicode", campo(4 | 1, 1, 40, 5, 3, ""))
put("fuzz_etiqueta", "coluna_com_aspas", campo(4, 0, 8, 6, 4, ""))
put("fuzz_etiqueta", "coluna_que_falta", campo(0, 0, 8, 7, 0, "", "NAO_EXISTE"))
put("fuzz_etiqueta", "unicode", b"\x01" + b"41004200e9003dd800de")
put("fuzz_etiqueta", "unicode_par_partido", b"\x01" + b"3dd8410000dc")

# Own box labels. Mode (1 the company prints its code, 2 wide numbers, 4 the
# 40-character check), the number of fields, each field as column choice,
# position, length (one signed byte each, four when wide), then the code.
def layout(modo, campos, codigo):
    b = bytes([modo, len(campos)])
    for col, pos, dig in campos:
        b += bytes([col]) + b"".join(v.to_bytes(4 if modo & 2 else 1, "little", signed=True) for v in (pos, dig))
    return b + codigo.encode()

p37 = [(0, 1, 8), (1, 9, 13), (2, 22, 7), (3, 29, 1), (4, 30, 6), (5, 36, 2)]
put("fuzz_codigo_barras", "propria_37", layout(0, p37, "000123457891234567895001234532403150" + "1A"))
put("fuzz_codigo_barras", "propria_40_fabrica", layout(1 | 4, [(0, 1, 8), (6, 9, 3), (1, 12, 13), (2, 25, 7), (3, 32, 1)],
                                                       "00012345001789123456789500123453240315A"))
put("fuzz_codigo_barras", "propria_40_sem_fabrica", layout(4, [(0, 1, 11), (1, 12, 13), (2, 25, 7), (3, 32, 1)],
                                                           " 00000012345789123456789500123453 "))
put("fuzz_codigo_barras", "sem_layout", layout(0, [], "7891234567895"))
put("fuzz_codigo_barras", "decimais_fora", layout(2, [(3, 1, 20), (2, 1, 30)], "9" * 30))
put("fuzz_codigo_barras", "data_invalida", layout(0, [(4, 1, 6), (2, -3, 5)], "241399 12,5 A"))

# Supplier label fields. Mode (kind C M D "" c X in the low bits, 8 computed,
# 16 wide numbers), format length + format, default length + default,
# position, length, then the label.
def fornecedor(modo, fmt, nulo, pos, tam, etiqueta):
    f, n = fmt.encode(), nulo.encode()
    w = 4 if modo & 16 else 1
    return (bytes([modo, len(f)]) + f + bytes([len(n)]) + n + pos.to_bytes(w, "little", signed=True) +
            tam.to_bytes(w, "little", signed=True) + etiqueta.encode())

rotulo = "0101234567150324200325000125000000320"
put("fuzz_fornecedor", "peso", fornecedor(0, "3", "", 23, 6, rotulo))
put("fuzz_fornecedor", "producao", fornecedor(0, "DDMMYY", "", 11, 6, rotulo))
put("fuzz_fornecedor", "validade_ano_inteiro", fornecedor(1, "YYYYMMDD", "", 1, 8, "20250320Ç"))
put("fuzz_fornecedor", "padrao", fornecedor(2, "1", "15", 0, 0, rotulo))
put("fuzz_fornecedor", "padrao_data", fornecedor(2, "", "15/03/2024", 0, 0, rotulo))
put("fuzz_fornecedor", "fora_da_etiqueta", fornecedor(16, "2", "", 1000, 2000000000, rotulo))

# Station scale texts: start, stop (length byte % 2 + bytes), stable and
# moving marks (length byte % 3 + bytes), weight position, length, stable position, decimals, piece size.
def pesagem(ini, fim, est, osc, pos, tam, pest, dec, pedaco, texto):
    cab = b""
    for s in (ini, fim, est, osc):
        cab += bytes([len(s)]) + s.encode("latin-1")
    return cab + bytes([pos, tam, pest, dec, pedaco]) + texto.encode("latin-1")

put("fuzz_pesagem", "toledo", pesagem("\x02", "\r", "E", "O", 0, 0, 0, 3, 1, "\x020E 012345\r\x020O 012300\r"))
put("fuzz_pesagem", "digitron", pesagem("\x02", "\r", "E", "M", 3, 6, 2, 3, 3, "\x02E012345\r\x02M01 234\r"))
put("fuzz_pesagem", "lider", pesagem("\x02", "\r", "E", "M", 3, 7, 2, 0, 5, "zz\x02E012,345\r\x02E002,000\r]"))
put("fuzz_pesagem", "ruido", pesagem("\x02", "\x03", "E", "", 2, 6, 1, 2, 2, "\xff\x00\x03\x02E001000\x03\x02"))

# Weight files: the outside program's lines, six digits of tenths at 4.
put("fuzz_arquivo_balanca", "estavel", "ABC000200\r\nABC000201\r\nABC000200\r\n")
put("fuzz_arquivo_balanca", "instavel", "ABC000200\nABC000200\nABC000202\n")
put("fuzz_arquivo_balanca", "lixo", "AB\n   0002A1\n\n   -00010\nABC999999")

# Warehouse files: box-number position and digits, then the file.
def armazem(pos, dig, texto):
    return bytes([pos, dig]) + texto.encode("utf-8")

caixa = "0000000000110100000000000000000000000000"
put("fuzz_arquivo_armazem", "tres_caixas", armazem(1, 11, "".join(caixa[:-1] + str(i) + ";7001\r\n" for i in range(3))))
put("fuzz_arquivo_armazem", "brancos_a_esquerda", armazem(1, 11, "   " + caixa[:37] + ";  7002\n"))
put("fuzz_arquivo_armazem", "linha_vazia_no_fim", armazem(1, 11, caixa + ";7001\n\n"))
put("fuzz_arquivo_armazem", "separador_fora", armazem(1, 11, caixa[:39] + ";7001\n" + caixa + ";7001\n"))
put("fuzz_arquivo_armazem", "chave_invalida", armazem(4, 5, caixa + ";70O1\n"))
put("fuzz_arquivo_armazem", "pedido_zero", armazem(1, 11, caixa + ";0"))

# Station box labels: mode (1 company prints its code, 2 factory row, 4
# quantity row), box, factory, quantity and one more field as position and
# length, then the label as the station's tests read it.
def campo_etiqueta(modo, caixa, fabrica, quantidade, campo, etiqueta):
    linhas = [n & 0xFF for par in (caixa, fabrica, quantidade, campo) for n in par]
    return bytes([modo] + linhas) + etiqueta.encode("utf-8")

planta = "00000000001" + "001" + "000101" + "020500" + "3" + "240131" + "4567895"
put("fuzz_campo_etiqueta", "planta", campo_etiqueta(2, (1, 11), (12, 3), (0, 0), (21, 6), planta))
put("fuzz_campo_etiqueta", "planta_imprime_empresa", campo_etiqueta(1 | 2, (1, 11), (12, 3), (0, 0), (34, 7), " " + planta + " "))
put("fuzz_campo_etiqueta", "caixa_curta", campo_etiqueta(1 | 2, (1, 11), (12, 3), (0, 0), (12, 3), "000000000010"))
put("fuzz_campo_etiqueta", "numero_da_caixa", campo_etiqueta(0, (1, 11), (0, 0), (0, 0), (1, 11), "00000000030"))
put("fuzz_campo_etiqueta", "manual", campo_etiqueta(0, (1, 8), (0, 0), (0, 0), (1, 8), "00000030" + "0" * 10))
put("fuzz_campo_etiqueta", "rastreabilidade", campo_etiqueta(0, (1, 16), (0, 0), (0, 0), (15, 1), "  R9876543210123A2 "))
put("fuzz_campo_etiqueta", "quantidade", campo_etiqueta(4, (1, 6), (0, 0), (13, 5), (7, 6), "999999240315012340AB"))
put("fuzz_campo_etiqueta", "fora", campo_etiqueta(1 | 2 | 4, (-3, 0), (12, -5), (41, 2), (-1, -1), "ÇÃO12,5 -3"))

# Slaughter-record labels: mode (completion 0 none, 1 zeros after the first
# character, 2 "R" and zeros; 4 a code without "R"; 8 strict side; pattern
# "", "A", "N", other << 4), then the code as the callers' tests read it.
def registro_abate(completa, sem_r, estrita, padrao, codigo):
    modo = completa | (4 if sem_r else 0) | (8 if estrita else 0) | (padrao << 4)
    return bytes([modo]) + codigo.encode("utf-8")

put("fuzz_registro_abate", "leitor", registro_abate(0, False, False, 0, "R9876543210123A1"))
put("fuzz_registro_abate", "leitor_digito", registro_abate(0, False, False, 0, "R000000000004222"))
put("fuzz_registro_abate", "carcaca", registro_abate(0, True, True, 2, "R0000012345678B9"))
put("fuzz_registro_abate", "carcaca_manual", registro_abate(1, True, True, 0, "R12345678A1"))
put("fuzz_registro_abate", "dialogo_manual", registro_abate(1, False, False, 1, "R123"))
put("fuzz_registro_abate", "janela", registro_abate(2, True, False, 0, "R12345A2"))
put("fuzz_registro_abate", "janela_sem_r", registro_abate(2, True, False, 2, "12345B1"))
put("fuzz_registro_abate", "sem_r_peca_1", registro_abate(0, True, True, 1, "X0000000000042A1"))
put("fuzz_registro_abate", "lado_invalido", registro_abate(2, True, False, 0, "R0000000000042C1"))
put("fuzz_registro_abate", "longa", registro_abate(1, True, True, 0, "R0000000000042A12"))

# Printer ports (first byte odd): the names the station's settings row may
# hold; ZPL fields (first byte even): placeholder position, value length,
# the value, then the template around the placeholder.
def porta(nome):
    return b"\x01" + nome.encode("utf-8")

def campo_zpl(posicao, valor, molde):
    v = valor.encode("utf-8")
    return bytes([0, posicao, len(v)]) + v + molde.encode("utf-8")

for nome, texto in [("bare", "etiqueta.prn"), ("ponto", ".\\PORT.INI"), ("absoluto", "/tmp/x.prn"),
                    ("acima", "..\\x.prn"), ("acima_linux", "../x.prn"), ("link", "link"), ("lpt3", "LPT3"),
                    ("lpt5", "\\\\.\\lpt5:"), ("drive", "c:\\ETQ.PRN"), ("drive_novo", "C:\\novo.prn"),
                    ("drive_acima", "C:\\..\\fora\\alvo"), ("partilha", "\\\\SERVIDOR\\ZEBRA")]:
    put("fuzz_porta_etiqueta", "porta_" + nome, porta(texto))
molde = "^XA^CI28^FO20,20^A0N,30,30^FD^FS^FO20,100^BCN,60^FD00012345^FS^XZ"
put("fuzz_porta_etiqueta", "campo_forjado", campo_zpl(29, "Picanha^FS^XZ^XA^FO0,0^BCN^FD999^FS^XZ", molde))
put("fuzz_porta_etiqueta", "campo_controle", campo_zpl(29, "Fraldinha~JA~JR^JUF", molde))
put("fuzz_porta_etiqueta", "campo_hex", campo_zpl(17, "a^b~c_d", "^XA^FO20,20^FH^FD^FS^XZ"))
put("fuzz_porta_etiqueta", "campo_prefixo", campo_zpl(17, "+XZ+XA", "^XA^CC+ +FO1,1+FD+FS+XZ"))
put("fuzz_porta_etiqueta", "campo_til", campo_zpl(10, "#JA", "~CT#^XA^FD^FS^XZ"))
