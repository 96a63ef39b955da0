/* Benchmark data over the demo database (after ../fifty-item-order.sql): 1,000,000 orders over two years.
   Each order has the columns the order list reads; 19 of every 20 have been issued (a return
   record), so the 30-day list shows the pending twentieth, as in an ERP that issues as it sells. */
SET TERM ^ ;

/* 1,000,000 orders written day by day over the last 730 days, as an ERP writes them (about 1370 a
   day); every fifth of model 65. */
EXECUTE BLOCK AS
  DECLARE i INTEGER = 0;
  DECLARE id INTEGER;
  DECLARE d DATE;
  DECLARE numero VARCHAR(10);
  DECLARE modelo VARCHAR(2);
BEGIN
  WHILE (i < 1000000) DO
  BEGIN
    id = 2000000 + i;
    d = CURRENT_DATE - 729 + i / 1370;
    numero = LPAD(MOD(i, 1000000), 6, '0');
    modelo = CASE WHEN MOD(i, 5) = 4 THEN '65' ELSE '55' END;
    INSERT INTO EMP_NFS (NFS_ID, NFS_PED_NUMERO, NFS_PED_DTEMISSAO, NFS_PED_DTENTREGA, NFS_NF_NUMERO,
        NFS_NF_MODELO, NFS_NF_SERIE, NFS_NF_DATA_EMISSAO, NFS_NF_DTEMISSAO, NFS_NF_DTENTREGA, NFS_NF_HRENTREGA,
        NFS_VLR_TOTAL_NF, NFS_VLR_TOTAL_NFARR, NFS_FKNAT_ID, NFS_LKNAT_CODIGO, NFS_LKNAT_NOME,
        NFS_FKCLIENTE_ID, NFS_LKCLIENTE_NOME, NFS_LKCLIENTE_CNPJ_CPF, NFS_LKCLIENTE_INSC_EST, NFS_LKVEN_NOME,
        NFS_FKLOJA_ID, NFS_LKLOJA_NOME, NFS_NF_MSG)
      VALUES (:id, :numero, CAST(:d AS TIMESTAMP), :d, :numero,
        :modelo, '1', :d, :d, :d, CAST('10:00:00' AS TIME),
        10 + MOD(:i, 997), 10 + MOD(:i, 997), 1, '5102', 'VENDA DE MERCADORIA ADQUIRIDA',
        10, 'CONSTRUTORA ALFA LTDA', '11222333000181', '076543210', 'CARLOS VENDAS',
        1, 'PRAVEX FERRAGENS', 'Pedido Livre');
    IF (MOD(i, 20) <> 0) THEN
      INSERT INTO EMP_NFS_RETORNO (NFSR_ID, NFSR_FKNFS_ID, NFSR_PED_NUMERO, NFSR_NF_NUMERO, NFSR_NF_SERIE,
          NFSR_NF_MODELO, NFSR_CHAVEACESSO, NFSR_AMBIENTE, NFSR_DATA_AUTORIZACAO, NFSR_RECIBO_CODSTATUS)
        VALUES (:id, :id, :numero, :numero, '1', :modelo,
          '2912' || LPAD(:id, 40, '0'), '2', :d, '100');
    i = i + 1;
  END
END^
COMMIT^

/* What "Xml Saídas" shows among them: 200 recent orders whose notes were generated and not sent,
   and 50 numbers voided this month. One of those orders was removed afterwards, as a cancellation
   removes its order. */
EXECUTE BLOCK AS
  DECLARE k INTEGER = 0;
  DECLARE id INTEGER;
  DECLARE d DATE;
BEGIN
  WHILE (k < 200) DO
  BEGIN
    id = 500000 + k;
    d = CURRENT_DATE - MOD(k, 30);
    INSERT INTO EMP_NFS (NFS_ID, NFS_PED_NUMERO, NFS_PED_DTEMISSAO, NFS_PED_DTENTREGA, NFS_NF_NUMERO,
        NFS_NF_MODELO, NFS_NF_SERIE, NFS_NF_DATA_EMISSAO, NFS_VLR_TOTAL_NF, NFS_VLR_TOTAL_NFARR,
        NFS_FKCLIENTE_ID, NFS_LKCLIENTE_NOME, NFS_FKLOJA_ID, NFS_NF_MSG)
      VALUES (:id, :id, CAST(:d AS TIMESTAMP), :d, :id, '55', '1', :d, 100, 100,
        10, 'CONSTRUTORA ALFA LTDA', 1, 'XML gerado e não enviado');
    INSERT INTO EMP_NFS_RETORNO (NFSR_ID, NFSR_FKNFS_ID, NFSR_PED_NUMERO, NFSR_NF_NUMERO, NFSR_NF_SERIE,
        NFSR_NF_MODELO, NFSR_CHAVEACESSO, NFSR_AMBIENTE, NFSR_RECIBO_CODSTATUS, NFSR_RECIBO_DESCSTATUS,
        NFSR_RECIBO_DATA_ENTREGA)
      VALUES (3000000 + :k, :id, :id, :id, '1', '55', '2912' || LPAD(3000000 + :k, 40, '0'), '2', '0',
        'XML gerado e não enviado', :d);
    IF (k < 50) THEN
      INSERT INTO EMP_NFS_RETORNO (NFSR_ID, NFSR_NF_NUMERO, NFSR_NF_SERIE, NFSR_NF_MODELO, NFSR_AMBIENTE,
          NFSR_INUT_CODSTATUS, NFSR_INUT_DESCSTATUS, NFSR_INUT_NUMINICIAL, NFSR_INUT_NUMFINAL, NFSR_INUT_DATA)
        VALUES (3100000 + :k, 900000 + :k, '1', '55', '2', '102', 'Inutilização de número homologado',
          900000 + :k, 900000 + :k, :d);
    k = k + 1;
  END
  DELETE FROM EMP_NFS WHERE NFS_ID = 500000;
END^
COMMIT^

/* The indexes were made on empty tables; an ERP's database has the selectivity of its filled
   tables, which the optimizer needs to join in the right order. */
EXECUTE BLOCK AS
  DECLARE name VARCHAR(63);
BEGIN
  FOR SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 INTO :name DO
    EXECUTE STATEMENT 'SET STATISTICS INDEX ' || name;
END^

SET TERM ; ^
COMMIT;
