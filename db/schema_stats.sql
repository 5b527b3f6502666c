-- Base de estadisticas KS_WDJPRXZBMIQI: su usuario y su clave son su propio nombre.

CREATE TABLE TA_CONFIGURACION (
    ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    CLAVE varchar(50) NOT NULL,
    GRUPO varchar(50) NULL,
    VALOR varchar(max) NULL,
    VALORAUX varchar(max) NULL,
    PoliticaNegocio varchar(10) NULL
)
GO
CREATE INDEX IX_TA_CONFIGURACION_CLAVE ON TA_CONFIGURACION (CLAVE, GRUPO)
GO
