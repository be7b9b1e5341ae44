// The steps that the certificate and transit-guide layouts share, and the
// window methods the layouts call, as routines over the print request
// (host/print_request.h). Pure functions of their arguments unless said.
#pragma once

#include <string>
#include <string_view>

// Every carriage return and line feed among the first n characters becomes a
// blank, n being the length of the trimmed text; the rest is copied as it is
// and the result is not trimmed. A method of both certificate windows that
// uses nothing of the window.
std::string RemoveQuebraLinha(std::string_view texto);

// The value in the library's number format with thousands and three
// decimals (",0.000"), right-aligned to `largura` (AlinharDireita: a longer
// text comes back unpadded).
std::string FormataPeso(double valor, int largura);
// The same with two decimals (",0.00").
std::string FormataQuantidade(double valor, int largura);

// The next observation line of the layouts that fill it with "X": the first
// `tamanho` characters of `observacao`, padded with "X" to `tamanho` when
// shorter, trimmed and without line breaks; those characters leave
// `observacao`.
std::string PecaObservacaoX(std::string& observacao, int tamanho);
