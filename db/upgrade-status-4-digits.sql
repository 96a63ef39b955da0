/* The authority's status codes have four digits since the tax reform (1000-1178 for the IBS, CBS
   and IS rejections): an ERP database whose status columns hold three characters refuses to record
   them. Widening a VARCHAR keeps its values; run once on the ERP's database:
     isql -user SYSDBA -password ... ERP.FDB -i upgrade-status-4-digits.sql */
ALTER TABLE EMP_NFS_RETORNO ALTER COLUMN NFSR_RECIBO_CODSTATUS TYPE VARCHAR(4);
ALTER TABLE EMP_NFS_RETORNO ALTER COLUMN NFSR_CANCELA_CODSTATUS TYPE VARCHAR(4);
ALTER TABLE EMP_NFS_RETORNO ALTER COLUMN NFSR_CORR_CODSTATUS TYPE VARCHAR(4);
ALTER TABLE EMP_NFS_RETORNO ALTER COLUMN NFSR_INUT_CODSTATUS TYPE VARCHAR(4);
COMMIT;
