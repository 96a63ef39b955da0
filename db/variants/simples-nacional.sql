/* Turns the demo's issuing company into a Simples Nacional company that does not state taxes. */
UPDATE ENT_DOC SET ENTDJ_CRT = '1', ENTDJ_DESTACA_IMPOSTO = '0' WHERE ENTD_FKENT_ID = 1;
COMMIT;
