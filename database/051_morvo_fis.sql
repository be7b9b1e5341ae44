-- Companies as the shipping station reads them: a customer whose CNPJ
-- belongs to a company of the group may get entry consistencies.
CREATE INDEX IF NOT EXISTS empresa_cgc_digitos ON morvo_fis.empresa (morvo.so_numero(cgc));
