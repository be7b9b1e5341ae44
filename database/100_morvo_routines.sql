-- Session routines of schema MORVO. Package state (the current company) is session state
-- kept in custom settings; the routines fix their own search path so Oracle look-alikes
-- of orafce never change their meaning.

-- The session's national-language settings, as the workstations' Oracle clients had them.
CREATE FUNCTION morvo.set_nls_parameters() RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  PERFORM set_config('datestyle', 'ISO, DMY', false);
  PERFORM set_config('morvo.nls_date_format', 'DD/MM/YYYY', false);
  PERFORM set_config('morvo.nls_numeric_characters', ',.', false);
  PERFORM set_config('orafce.nls_date_format', 'DD/MM/YYYY', false);
END $$;

-- PKG_MORVO ---------------------------------------------------------------------------

CREATE FUNCTION morvo.pkg_morvo__set_empresa(p_empresa double precision) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog AS $$
BEGIN
  PERFORM set_config('morvo.empresa', coalesce(trunc(p_empresa)::bigint::text, ''), false);
END $$;

-- The session's current company; 1 until one is set.
CREATE FUNCTION morvo.pkg_morvo__get_empresa() RETURNS integer
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT coalesce(nullif(current_setting('morvo.empresa', true), '')::integer, 1)
$$;

-- Rights of the user who logged in (not of the role set since): 1 forbids, null when the
-- user has no row.
CREATE FUNCTION morvo.pkg_morvo__get_no_insert() RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT no_insert FROM morvo.direito_usuario WHERE usuario = session_user
$$;

CREATE FUNCTION morvo.pkg_morvo__get_no_update() RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT no_update FROM morvo.direito_usuario WHERE usuario = session_user
$$;

CREATE FUNCTION morvo.pkg_morvo__get_no_delete() RETURNS numeric
LANGUAGE sql STABLE SET search_path = pg_catalog AS $$
  SELECT no_delete FROM morvo.direito_usuario WHERE usuario = session_user
$$;

-- PKG_ERRO ----------------------------------------------------------------------------

-- The text a user sees for a raw database message: constraint violations in plain
-- Portuguese; otherwise the message without error numbers, "ERROR:" labels and the
-- call-stack lines.
CREATE FUNCTION morvo.pkg_erro__mensagem_erro(p_mensagem text) RETURNS text
LANGUAGE plpgsql STABLE SET search_path = pg_catalog AS $$
DECLARE
  m text := coalesce(p_mensagem, '');
  nome text;
  linha text;
  resultado text := '';
BEGIN
  IF m ~ 'ORA-00001' OR m ~* 'duplicate key value violates unique constraint' THEN
    nome := coalesce(substring(m FROM 'ORA-00001:[^(]*\(([^)]*)\)'),
                     substring(m FROM 'unique constraint "([^"]*)"'));
    RETURN 'Registro já cadastrado: já existe um registro com esta chave'
           || coalesce(' (' || nome || ')', '') || '.';
  END IF;
  IF m ~ 'ORA-02292' OR m ~* 'update or delete on table .* violates foreign key constraint' THEN
    RETURN 'Registro não pode ser excluído ou alterado: existem registros que dependem dele.';
  END IF;
  IF m ~ 'ORA-02291' OR m ~* 'insert or update on table .* violates foreign key constraint' THEN
    RETURN 'Registro relacionado não encontrado.';
  END IF;
  IF m ~ 'ORA-01400' OR m ~* 'violates not-null constraint' THEN
    nome := coalesce(substring(m FROM 'ORA-01400:[^(]*\((?:"[^"]*"\.)*"([^"]*)"\)'),
                     substring(m FROM 'null value in column "([^"]*)"'));
    RETURN 'Campo obrigatório não informado' || coalesce(': ' || nome, '') || '.';
  END IF;

  FOREACH linha IN ARRAY regexp_split_to_array(m, E'\r?\n') LOOP
    CONTINUE WHEN linha ~ '^\s*(ORA-06512|ORA-04088|ORA-06510)'
               OR linha ~ '^\s*(CONTEXT|HINT|DETAIL|LINE \d+|QUERY):'
               OR linha ~ '^\s*(PL/pgSQL function|SQL statement|SQL function)';
    linha := regexp_replace(linha, 'ORA-\d{5}:\s*', '', 'g');
    linha := btrim(regexp_replace(linha, '^\s*(ERROR|ERRO|FATAL):\s*', ''));
    CONTINUE WHEN linha = '';
    resultado := resultado || CASE WHEN resultado = '' THEN '' ELSE E'\n' END || linha;
  END LOOP;
  IF resultado = '' THEN
    RETURN btrim(m);
  END IF;
  RETURN resultado;
END $$;
