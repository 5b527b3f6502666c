-- Base de datos principal de la demo (motor embebido).
-- Escrita en los tipos de SQL Server; cada sentencia termina en una linea GO.
-- Las vistas en las que el programa escribe son tablas aqui.

-- Contabilidad -------------------------------------------------------------------------------

CREATE TABLE MA_CUENTAS (
    CODIGO varchar(15) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(60) NOT NULL,
    CUENTA varchar(15) NOT NULL,
    NIVEL smallint NOT NULL,
    TITULO int NOT NULL DEFAULT 0,
    Dada_De_Baja int NOT NULL DEFAULT 0,
    MEDIODEPAGO varchar(2) NULL,
    CAJAYBANCO int NOT NULL DEFAULT 0,
    TIPOVISTA varchar(10) NULL,
    SALDO_HABITUAL char(1) NOT NULL,
    CONFIDENCIAL bit NOT NULL DEFAULT 0
)
GO
CREATE TABLE MV_ASIENTOS (
    ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    Cuenta varchar(15) NOT NULL,
    Fecha datetime NOT NULL,
    TC varchar(4) NOT NULL,
    SUCURSAL varchar(4) NOT NULL,
    NUMERO varchar(8) NOT NULL,
    LETRA char(1) NOT NULL,
    [DEBE-HABER] char(1) NOT NULL,
    IMPORTE money NOT NULL,
    Detalle varchar(100) NULL,
    Vencimiento datetime NULL,
    NroComprobanteBancario varchar(20) NULL,
    Mes_Operativo smallint NOT NULL,
    [NUMERO ASIENTO] int NOT NULL,
    secuencia smallint NOT NULL,
    UNegocio char(4) NULL,
    CCosto char(4) NULL,
    liva_tipo char(1) NULL,
    CabNombre varchar(60) NULL,
    CabCuit varchar(13) NULL,
    liva_impnetograv money NULL,
    LIVA_ImpNetoNGrav money NULL,
    Liva_Exento money NULL,
    LIVA_AlicIVA decimal(5,2) NULL,
    Liva_ImpIva money NULL,
    LIVA_AlicIVArec decimal(5,2) NULL,
    Liva_ImpIvaRec money NULL,
    LIVA_AlicIVA2 decimal(5,2) NULL,
    Liva_ImpIva2 money NULL
)
GO
CREATE TABLE MV_EJERCICIOS (
    PERIODO int NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL,
    FECHA_DESDE datetime NOT NULL,
    FECHA_HASTA datetime NOT NULL,
    CERRADO bit NOT NULL DEFAULT 0
)
GO
CREATE TABLE TA_CCOSTO (
    CODIGO char(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL
)
GO
CREATE TABLE AC_CUENTASDIARIO (
    IDDIARIO char(4) NOT NULL,
    CUENTA varchar(15) NOT NULL,
    DESCRIPCION varchar(60) NOT NULL,
    PRIMARY KEY (IDDIARIO, CUENTA)
)
GO
CREATE TABLE AC_CUENTASDIARIO_CCOSTO (
    IDDIARIO char(4) NOT NULL,
    CUENTA varchar(15) NOT NULL,
    CCOSTO char(4) NOT NULL,
    PORCENTAJE decimal(5,2) NOT NULL,
    PRIMARY KEY (IDDIARIO, CUENTA, CCOSTO)
)
GO
CREATE TABLE TA_COMPROBANTES (
    CODIGO varchar(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL,
    LIBRO_IVA char(1) NULL
)
GO
CREATE VIEW TA_Cpte AS SELECT CODIGO, DESCRIPCION FROM TA_COMPROBANTES
GO
CREATE VIEW V_TA_Cpte AS SELECT CODIGO, DESCRIPCION FROM TA_COMPROBANTES
GO
CREATE VIEW VT_TA_Cpte AS SELECT CODIGO, DESCRIPCION FROM TA_COMPROBANTES
GO
CREATE TABLE V_MV_CPTE (
    IDCOMPROBANTE varchar(20) NOT NULL PRIMARY KEY,
    CUENTA varchar(15) NOT NULL,
    NOMBRE varchar(60) NULL,
    TELEFONO varchar(30) NULL
)
GO

-- Sesion, configuracion y auditoria ---------------------------------------------------------

CREATE TABLE TA_USUARIOS (
    NOMBRE varchar(50) NOT NULL,
    SISTEMA varchar(20) NOT NULL,
    Password varchar(200) NULL,
    Administrador int NOT NULL DEFAULT 0,
    NOMBRE_COMPLETO varchar(60) NULL,
    UNegocio char(4) NULL,
    verproforma bit NOT NULL DEFAULT 0,
    CLASEPUSA varchar(20) NULL,
    IdVendedor char(4) NULL,
    PRIMARY KEY (NOMBRE, SISTEMA)
)
GO
CREATE TABLE TA_CONFIGURACION (
    ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    CLAVE varchar(50) NOT NULL,
    GRUPO varchar(50) NULL,
    VALOR varchar(max) NULL,
    VALORAUX varchar(max) NULL,
    PoliticaNegocio varchar(10) NULL
)
GO
CREATE TABLE TA_MENU (
    Clave varchar(10) NOT NULL PRIMARY KEY,
    Nombre varchar(60) NOT NULL,
    Proceso varchar(100) NULL
)
GO
CREATE TABLE TA_TAREAS (
    USUARIO varchar(50) NOT NULL,
    TAREA varchar(10) NOT NULL,
    PRIMARY KEY (USUARIO, TAREA)
)
GO
CREATE TABLE CONTROL_ACCESO (
    ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    Maquina varchar(50) NULL,
    Usuario varchar(50) NULL,
    Formulario varchar(100) NULL,
    Tarea varchar(100) NULL,
    Ingreso varchar(20) NULL,
    NombreUsuario varchar(50) NULL,
    EGRESO varchar(20) NULL
)
GO
CREATE TABLE V_MV_CPTEACCIONES (
    ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    TC varchar(4) NULL,
    IdComprobante varchar(20) NULL,
    IdComplemento int NULL,
    Tipo_accion varchar(2) NULL,
    FECHAHORA datetime NULL,
    Usuario varchar(50) NULL,
    PC varchar(50) NULL,
    SYSTEMUSER varchar(255) NULL,
    Proceso varchar(255) NULL,
    ProcesoLote varchar(25) NULL,
    Cuenta varchar(15) NULL
)
GO
CREATE TABLE AUX_ERR (
    ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    Proceso varchar(50) NULL,
    fecha varchar(20) NULL,
    Error int NULL,
    Descripcion varchar(250) NULL,
    sql varchar(max) NULL,
    PC varchar(50) NULL,
    Usuario varchar(50) NULL
)
GO
CREATE TABLE TA_CONFIG_FORM (
    FORMULARIO char(100) NOT NULL,
    USUARIO char(50) NOT NULL,
    TIPOOBJETO char(50) NULL,
    NOMBRE char(50) NOT NULL,
    PROPIEDAD char(50) NULL,
    DATAFIELD char(50) NULL,
    VALOR varchar(max) NULL,
    PRIMARY KEY (FORMULARIO, USUARIO, NOMBRE)
)
GO
CREATE TABLE V_TA_UnidadNegocio (
    CODIGO char(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL,
    RAZON_SOCIAL varchar(60) NULL,
    CUIT varchar(13) NULL,
    PDV varchar(4) NULL
)
GO

-- Clientes, proveedores y contactos ---------------------------------------------------------

CREATE TABLE V_TA_VENDEDORES (
    IDVENDEDOR char(4) NOT NULL PRIMARY KEY,
    NOMBRE varchar(50) NOT NULL
)
GO
CREATE TABLE MA_CLIENTES (
    CODIGO varchar(6) NOT NULL PRIMARY KEY,
    RAZON_SOCIAL varchar(60) NOT NULL,
    CONTACTO varchar(50) NULL,
    NUMERO_DOCUMENTO varchar(11) NULL,
    CONDICION_IVA char(2) NOT NULL,
    DOMICILIO varchar(60) NULL,
    LOCALIDAD varchar(40) NULL,
    TELEFONO varchar(30) NULL,
    EMAIL varchar(60) NULL,
    IDVENDEDOR char(4) NULL,
    IDCOND_CPRA_VTA char(4) NULL,
    Dada_De_Baja bit NOT NULL DEFAULT 0
)
GO
CREATE VIEW VT_CLIENTES AS SELECT * FROM MA_CLIENTES
GO
CREATE VIEW VT_CLIENTESvs AS SELECT * FROM MA_CLIENTES
GO
CREATE VIEW P_MA_Clientes AS
    SELECT CODIGO AS IDCLIENTE, RAZON_SOCIAL, NUMERO_DOCUMENTO, Dada_De_Baja FROM MA_CLIENTES
GO
CREATE TABLE MA_PROVEEDORES (
    CODIGO varchar(6) NOT NULL PRIMARY KEY,
    RAZON_SOCIAL varchar(60) NOT NULL,
    CONTACTO varchar(50) NULL,
    NUMERO_DOCUMENTO varchar(11) NULL,
    CONDICION_IVA char(2) NOT NULL,
    DOMICILIO varchar(60) NULL,
    LOCALIDAD varchar(40) NULL,
    TELEFONO varchar(30) NULL,
    CUENTA_GASTO varchar(15) NULL,
    IDVENDEDOR char(4) NULL,
    Dada_De_Baja bit NOT NULL DEFAULT 0
)
GO
CREATE VIEW VT_PROVEEDORES AS SELECT * FROM MA_PROVEEDORES
GO
CREATE TABLE MA_TRANSPORTES (
    Codigo varchar(6) NOT NULL PRIMARY KEY,
    Razon_Social varchar(60) NOT NULL,
    TELEFONO varchar(30) NULL
)
GO
CREATE TABLE MA_CONTACTOS (
    idContacto int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    Nombre_y_Apellido varchar(60) NOT NULL,
    Domicilio varchar(60) NULL,
    Localidad varchar(40) NULL,
    Telefono varchar(30) NULL,
    Codigo varchar(6) NULL,
    Razon_Social varchar(60) NULL
)
GO
CREATE TABLE MA_DESTINATARIOS (
    Cliente char(4) NOT NULL,
    Codigo char(16) NOT NULL,
    Sucursal char(6) NOT NULL,
    Nombre varchar(60) NOT NULL,
    Domicilio varchar(60) NULL,
    PRIMARY KEY (Cliente, Codigo, Sucursal)
)
GO
CREATE TABLE V_MA_EMAIL (
    Evento varchar(50) NOT NULL PRIMARY KEY,
    Asunto varchar(100) NULL,
    Destinatarios varchar(200) NULL
)
GO
CREATE TABLE VT_MAPINFO_CALLES (
    STREET varchar(60) NOT NULL,
    LOCALIDAD varchar(40) NOT NULL
)
GO
CREATE TABLE MAPINFO_LOCALIDADES (
    LOCALIDAD varchar(40) NOT NULL,
    PARTIDO varchar(40) NOT NULL,
    Cod_postal varchar(8) NULL
)
GO
CREATE TABLE VT_MP_PAGOS (
    CodigoOpcional char(4) NOT NULL PRIMARY KEY,
    Descripcion varchar(50) NOT NULL
)
GO

-- Articulos, precios y stock ----------------------------------------------------------------

CREATE TABLE V_TA_FAMILIAS (
    IdFamilia varchar(6) NOT NULL PRIMARY KEY,
    Descripcion varchar(50) NOT NULL,
    CONFIDENCIAL bit NOT NULL DEFAULT 0
)
GO
CREATE TABLE V_TA_Rubros (
    IDRubro char(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL
)
GO
CREATE VIEW TA_Rubros AS SELECT * FROM V_TA_Rubros
GO
CREATE TABLE V_TA_TipoArticulo (
    IDTIPO char(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL
)
GO
CREATE VIEW TA_TipoArticulo AS SELECT * FROM V_TA_TipoArticulo
GO
CREATE TABLE V_TA_CATEGORIAARTICULO (
    idcategoria char(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL
)
GO
CREATE TABLE V_TA_Unidad (
    IDUnidad char(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL
)
GO
CREATE TABLE V_TA_DEPOSITO (
    IDDeposito char(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL,
    Unidad char(4) NULL,
    CONFIDENCIAL bit NOT NULL DEFAULT 0
)
GO
CREATE VIEW TA_Deposito AS SELECT * FROM V_TA_DEPOSITO
GO
CREATE TABLE MA_ARTICULOS (
    IDARTICULO varchar(25) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(60) NOT NULL,
    IdFamilia varchar(6) NULL,
    IDRubro char(4) NULL,
    IDTIPO char(4) NULL,
    IDUnidad char(4) NULL,
    MARCA varchar(30) NULL,
    CODIGO_PROVEEDOR varchar(6) NULL,
    PRECIO money NULL,
    PRECIO1 money NULL,
    PRECIO2 money NULL,
    PRECIO3 money NULL,
    PRECIO4 money NULL,
    PRECIO5 money NULL,
    PRECIO6 money NULL,
    PRECIO7 money NULL,
    PRECIO8 money NULL,
    ALICUOTA_IVA decimal(5,2) NULL,
    PuntoPedido decimal(12,2) NULL,
    RutaImagen varchar(200) NULL,
    CODIGO_BARRA varchar(20) NULL,
    SUSPENDIDO bit NOT NULL DEFAULT 0
)
GO
CREATE TABLE MA_PRECIOS (
    IdArticulo varchar(25) NOT NULL,
    idlista char(4) NOT NULL,
    PRECIO money NOT NULL,
    PRIMARY KEY (IdArticulo, idlista)
)
GO
CREATE VIEW V_MA_Precios AS SELECT IdArticulo, idlista, PRECIO FROM MA_PRECIOS
GO
CREATE TABLE Stk_Stock_UDKG (
    IDArticulo varchar(25) NOT NULL,
    IdDeposito char(4) NOT NULL,
    CantidadUD decimal(14,2) NOT NULL,
    PRIMARY KEY (IDArticulo, IdDeposito)
)
GO
CREATE VIEW V_MA_ARTICULOS AS
    SELECT A.IDARTICULO, A.DESCRIPCION, A.IdFamilia, A.IDRubro, A.IDTIPO, A.IDUnidad, A.MARCA,
           A.PRECIO, A.PRECIO1, A.PRECIO2, A.PRECIO3, A.PRECIO4, A.PRECIO5, A.PRECIO6, A.PRECIO7, A.PRECIO8,
           A.ALICUOTA_IVA, A.PuntoPedido, A.RutaImagen, A.CODIGO_BARRA, A.SUSPENDIDO,
           (SELECT SUM(S.CantidadUD) FROM Stk_Stock_UDKG S WHERE S.IDArticulo = A.IDARTICULO) AS Stock,
           F.Descripcion AS DescFamilia, R.DESCRIPCION AS DescRubro, A.MARCA AS DescMarca,
           P.RAZON_SOCIAL AS DescProveedor
    FROM MA_ARTICULOS A
    LEFT JOIN V_TA_FAMILIAS F ON F.IdFamilia = A.IdFamilia
    LEFT JOIN V_TA_Rubros R ON R.IDRubro = A.IDRubro
    LEFT JOIN MA_PROVEEDORES P ON P.CODIGO = A.CODIGO_PROVEEDOR
GO
CREATE VIEW STK_MA_ARTICULOS AS SELECT * FROM V_MA_ARTICULOS
GO
CREATE VIEW VT_MA_ARTICULOS AS SELECT * FROM V_MA_ARTICULOS
GO
CREATE TABLE V_MV_COTIZAR (
    IDARTICULO varchar(25) NOT NULL PRIMARY KEY,
    COT_OBSERVACIONES varchar(100) NULL
)
GO
CREATE TABLE V_MV_FALTANTES (
    ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    FechaHora datetime NULL,
    IdArticulo varchar(25) NULL,
    Descripcion varchar(60) NULL,
    Usuario varchar(50) NULL
)
GO
CREATE TABLE MA_POSICIONES (
    IDPOSICION varchar(12) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL
)
GO

-- Tablas generales (busqueda por codigo y alta directa) -------------------------------------

CREATE TABLE V_TA_Origen (
    IDOrigen char(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL
)
GO
CREATE TABLE V_TA_DESTINO (
    IDDESTINO char(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL
)
GO
CREATE TABLE V_TA_Categoria (
    IDCategoria char(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL
)
GO
CREATE VIEW TA_Categoria AS SELECT * FROM V_TA_Categoria
GO
CREATE TABLE V_TA_Cpra_Vta (
    IDCOND_CPRA_VTA char(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL,
    CantidadDias int NULL,
    HabilitadoPara varchar(2) NULL,
    DtoMaximo decimal(6,2) NULL,
    FechaHora_Grabacion datetime NULL
)
GO
CREATE TABLE V_TA_MotivoStock (
    IDMotivoStock char(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL
)
GO
CREATE VIEW TA_MotivoStock AS SELECT * FROM V_TA_MotivoStock
GO
CREATE TABLE V_TA_Tareas (
    IDTarea char(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL
)
GO
CREATE TABLE V_TA_Tecnicos (
    IDTecnico char(4) NOT NULL PRIMARY KEY,
    NOMBRE varchar(50) NOT NULL
)
GO
CREATE TABLE V_TA_MotivoCpra (
    IDMotivoCpra char(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL
)
GO
CREATE TABLE V_TA_MotivoVta (
    IDMotivoVta char(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL
)
GO
CREATE TABLE V_TA_MOTIVOS (
    CODIGO char(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL
)
GO
CREATE TABLE V_TA_Bancos (
    IDBanco char(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL,
    CUENTA varchar(15) NULL
)
GO
CREATE TABLE V_TA_CAJAS (
    IDCajas char(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL,
    CUENTA varchar(15) NULL,
    CONFIDENCIAL bit NOT NULL DEFAULT 0
)
GO
CREATE TABLE V_TA_PERCEPCION (
    IDPERCEPCION char(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL,
    CUENTA varchar(15) NULL
)
GO
CREATE TABLE V_TA_RETENCIONES (
    IDRETENCION char(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL,
    CUENTA varchar(15) NULL
)
GO
CREATE TABLE V_ta_PoliticaPrecios (
    codigo char(4) NOT NULL PRIMARY KEY,
    Descripcion varchar(50) NOT NULL
)
GO
CREATE TABLE V_TA_STATUS (
    CodigoEstado char(4) NOT NULL PRIMARY KEY,
    Descripcion varchar(50) NOT NULL,
    Tipo varchar(10) NULL
)
GO
CREATE TABLE V_TA_TIPOACEITES (
    CODIGO char(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL
)
GO
CREATE TABLE V_MA_MANTENIMIENTOS (
    CODIGO char(25) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL,
    CUENTA varchar(15) NULL
)
GO
CREATE TABLE V_TA_Input_Compras (
    IdMotivoCpra char(4) NOT NULL,
    CondIva char(4) NOT NULL,
    Repuestos varchar(15) NULL,
    Servicios varchar(15) NULL,
    Otros varchar(15) NULL,
    V_DFI_CTAVTA varchar(15) NULL,
    V_DFI_IMPINT varchar(15) NULL,
    V_DFI_PERCIB varchar(15) NULL,
    V_DFI_PERCIVA varchar(15) NULL,
    V_DFI_PERCGAN varchar(15) NULL,
    V_DFI_DESCUENTO varchar(15) NULL,
    C_CFI_CTACPRA varchar(15) NULL,
    C_CFI_IMPINT varchar(15) NULL,
    C_CFI_PERCIB varchar(15) NULL,
    C_CFI_PERCIVA varchar(15) NULL,
    C_CFI_PERCGAN varchar(15) NULL,
    C_CFI_DESCUENTO varchar(15) NULL,
    PG_DESCUENTO varchar(15) NULL,
    PG_RETGAN varchar(15) NULL,
    PG_RETIB varchar(15) NULL,
    PG_RETIVA varchar(15) NULL,
    PG_ANTICIPOS varchar(15) NULL,
    CB_DESCUENTO varchar(15) NULL,
    CB_RETGAN varchar(15) NULL,
    CB_RETIB varchar(15) NULL,
    CB_RETIVA varchar(15) NULL,
    CB_ANTICIPOS varchar(15) NULL,
    CFI_IVARI varchar(15) NULL,
    CFI_IVARNI varchar(15) NULL,
    C_CFI_IMPITC varchar(15) NULL,
    CFI_IVARI1 varchar(15) NULL,
    CFI_IVARI2 varchar(15) NULL,
    PRIMARY KEY (IdMotivoCpra, CondIva)
)
GO
CREATE TABLE V_TA_Input_Ventas (
    IdMotivoVta char(4) NOT NULL,
    CondIva char(4) NOT NULL,
    Repuestos varchar(15) NULL,
    Servicios varchar(15) NULL,
    Otros varchar(15) NULL,
    V_DFI_CTAVTA varchar(15) NULL,
    V_DFI_IMPINT varchar(15) NULL,
    V_DFI_PERCIB varchar(15) NULL,
    V_DFI_PERCIVA varchar(15) NULL,
    V_DFI_PERCGAN varchar(15) NULL,
    V_DFI_DESCUENTO varchar(15) NULL,
    C_CFI_CTACPRA varchar(15) NULL,
    C_CFI_IMPINT varchar(15) NULL,
    C_CFI_PERCIB varchar(15) NULL,
    C_CFI_PERCIVA varchar(15) NULL,
    C_CFI_PERCGAN varchar(15) NULL,
    C_CFI_DESCUENTO varchar(15) NULL,
    PG_DESCUENTO varchar(15) NULL,
    PG_RETGAN varchar(15) NULL,
    PG_RETIB varchar(15) NULL,
    PG_RETIVA varchar(15) NULL,
    PG_ANTICIPOS varchar(15) NULL,
    CB_DESCUENTO varchar(15) NULL,
    CB_RETGAN varchar(15) NULL,
    CB_RETIB varchar(15) NULL,
    CB_RETIVA varchar(15) NULL,
    CB_ANTICIPOS varchar(15) NULL,
    DFI_IVARI varchar(15) NULL,
    DFI_IVARNI varchar(15) NULL,
    COSTO_MERCADERIA varchar(15) NULL,
    V_DFI_IMPITC varchar(15) NULL,
    PRIMARY KEY (IdMotivoVta, CondIva)
)
GO
CREATE TABLE TA_ESTADOS (
    CODIGO char(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL
)
GO
CREATE TABLE TA_CLASIFICACIONES (
    CODIGO char(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL
)
GO
CREATE TABLE TA_TIPOVEHICULO (
    CODIGO char(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL
)
GO
CREATE TABLE TA_MARCAVEHICULO (
    CODIGO char(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL
)
GO
CREATE TABLE TA_PAISES (
    CODIGO char(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL
)
GO
CREATE TABLE TA_TIPICOS (
    CODIGO char(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL
)
GO
CREATE TABLE TA_TIPODOCUMENTO (
    CODIGO char(4) NOT NULL PRIMARY KEY,
    DESCRIPCION varchar(50) NOT NULL
)
GO
CREATE TABLE MA_MODELOS (
    NOMBRE varchar(50) NOT NULL PRIMARY KEY,
    MARCA char(4) NULL
)
GO
CREATE TABLE MA_CHOFERES (
    CODIGO char(4) NOT NULL PRIMARY KEY,
    APELLIDO varchar(50) NOT NULL,
    NOMBRE varchar(50) NULL,
    NUMERO_DOCUMENTO varchar(11) NULL
)
GO
CREATE TABLE MA_VEHICULOS (
    PATENTE varchar(10) NOT NULL PRIMARY KEY,
    TIPO_VEHICULO char(4) NULL,
    MARCA char(4) NULL,
    MODELO varchar(50) NULL,
    TIPO varchar(20) NULL
)
GO
CREATE TABLE V_MV_TROPA (
    id int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    DTE varchar(15) NOT NULL,
    FechaDte datetime NULL,
    IdTropa varchar(10) NULL,
    Patente varchar(10) NULL,
    Chofer varchar(50) NULL,
    NroGuia varchar(15) NULL,
    CuitVendedor varchar(13) NULL
)
GO
CREATE TABLE V_MV_TROPA_STOCK (
    id int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    idTropa varchar(10) NOT NULL,
    categoria varchar(20) NULL,
    secuencia int NULL,
    lado char(1) NULL,
    kg decimal(10,2) NULL,
    comprador varchar(60) NULL,
    fecha datetime NULL,
    idPlanilla int NULL
)
GO
CREATE TABLE v_mv_mutuales (
    ID int IDENTITY(1,1) NOT NULL PRIMARY KEY,
    CODIGO char(4) NOT NULL,
    DESCRIPCION varchar(50) NOT NULL,
    PORCENTAJE decimal(5,2) NULL
)
GO

-- Personal (tablas P_) -----------------------------------------------------------------------

CREATE TABLE P_TA_EstadoCivil (IDEstadoCivil char(4) NOT NULL PRIMARY KEY, Descripcion varchar(50) NOT NULL)
GO
CREATE TABLE P_TA_Parentesco (IDParentesco char(4) NOT NULL PRIMARY KEY, Descripcion varchar(50) NOT NULL)
GO
CREATE TABLE P_TA_ESTADOPOSTULANTE (IDESTADOPOSTULANTE char(4) NOT NULL PRIMARY KEY, Descripcion varchar(50) NOT NULL)
GO
CREATE TABLE P_TA_TITULOs (IDTITULO char(4) NOT NULL PRIMARY KEY, Descripcion varchar(50) NOT NULL)
GO
CREATE TABLE P_TA_IDIOMAS (IDIDIOMA char(4) NOT NULL PRIMARY KEY, Descripcion varchar(50) NOT NULL)
GO
CREATE TABLE P_TA_Areas (IDAreas char(4) NOT NULL PRIMARY KEY, Descripcion varchar(50) NOT NULL)
GO
CREATE TABLE P_TA_EstadoBusqueda (IDEstadoBusqueda char(4) NOT NULL PRIMARY KEY, Descripcion varchar(50) NOT NULL)
GO
CREATE TABLE P_TA_Grupos (IDGrupo char(4) NOT NULL PRIMARY KEY, Descripcion varchar(50) NOT NULL)
GO
CREATE TABLE P_TA_MotivoEgreso (IDMotivoEgreso char(4) NOT NULL PRIMARY KEY, Descripcion varchar(50) NOT NULL)
GO
CREATE TABLE P_TA_ObraSocial (IDObraSocial char(4) NOT NULL PRIMARY KEY, Descripcion varchar(50) NOT NULL)
GO
CREATE TABLE P_TA_ZONARESIDENCIA (IDZONARESIDENCIA char(4) NOT NULL PRIMARY KEY, Descripcion varchar(50) NOT NULL)
GO
CREATE TABLE P_MA_Empresas (IDEmpresa char(4) NOT NULL PRIMARY KEY, NombreEmpresa varchar(60) NOT NULL)
GO
CREATE TABLE P_TA_FormasDePago (IDFormasDePago char(4) NOT NULL PRIMARY KEY, Descripcion varchar(50) NOT NULL)
GO
CREATE TABLE P_TA_CentroMedico (IDCentroMedico char(4) NOT NULL PRIMARY KEY, Descripcion varchar(50) NOT NULL)
GO
CREATE TABLE P_TA_Categorizacion (IDCategorizacion char(4) NOT NULL PRIMARY KEY, Descripcion varchar(50) NOT NULL)
GO
CREATE TABLE P_TA_CONOCIMIENTOS (IDCONOCIMIENTO char(4) NOT NULL PRIMARY KEY, Descripcion varchar(50) NOT NULL)
GO
CREATE TABLE P_TA_NIVELESTUDIO (IDNIVELESTUDIO char(4) NOT NULL PRIMARY KEY, Descripcion varchar(50) NOT NULL)
GO
CREATE TABLE P_SINDICATOS (IdSindicato char(4) NOT NULL PRIMARY KEY, Descripcion varchar(50) NOT NULL)
GO
CREATE TABLE P_TA_Funciones (IDFunciones char(4) NOT NULL PRIMARY KEY, DESCRIPCION varchar(50) NOT NULL)
GO

-- Vistas restringidas para usuarios que no son administradores ------------------------------

CREATE VIEW SS_MA_CUENTAS AS SELECT * FROM MA_CUENTAS WHERE CONFIDENCIAL = 0
GO
CREATE VIEW SS_MV_ASIENTOS AS
    SELECT * FROM MV_ASIENTOS WHERE Cuenta NOT IN (SELECT CODIGO FROM MA_CUENTAS WHERE CONFIDENCIAL = 1)
GO
CREATE VIEW SS_V_TA_DEPOSITO AS SELECT * FROM V_TA_DEPOSITO WHERE CONFIDENCIAL = 0
GO
CREATE VIEW SS_V_TA_FAMILIAS AS SELECT * FROM V_TA_FAMILIAS WHERE CONFIDENCIAL = 0
GO
CREATE VIEW SS_V_TA_CAJAS AS SELECT * FROM V_TA_CAJAS WHERE CONFIDENCIAL = 0
GO
CREATE VIEW SS_AC_CUENTASDIARIO AS
    SELECT * FROM AC_CUENTASDIARIO WHERE CUENTA NOT IN (SELECT CODIGO FROM MA_CUENTAS WHERE CONFIDENCIAL = 1)
GO
CREATE VIEW SS_AC_CUENTAS_DIARIO_CCOSTO AS
    SELECT * FROM AC_CUENTASDIARIO_CCOSTO
    WHERE CUENTA NOT IN (SELECT CODIGO FROM MA_CUENTAS WHERE CONFIDENCIAL = 1)
GO

-- Indices (se crean despues de la carga masiva) ---------------------------------------------

CREATE INDEX IX_MV_ASIENTOS_CUENTA_FECHA ON MV_ASIENTOS (Cuenta, Fecha)
GO
CREATE INDEX IX_MV_ASIENTOS_CUENTA_ID ON MV_ASIENTOS (Cuenta, ID)
GO
CREATE INDEX IX_MV_ASIENTOS_FECHA ON MV_ASIENTOS (Fecha)
GO
CREATE INDEX IX_MV_ASIENTOS_COMPROBANTE ON MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, [NUMERO ASIENTO], secuencia)
GO
CREATE INDEX IX_MV_ASIENTOS_ASIENTO ON MV_ASIENTOS (Mes_Operativo, [NUMERO ASIENTO])
GO
CREATE INDEX IX_CONTROL_ACCESO_EGRESO ON CONTROL_ACCESO (EGRESO, ID)
GO
CREATE INDEX IX_TA_CONFIGURACION_CLAVE ON TA_CONFIGURACION (CLAVE, GRUPO)
GO
CREATE INDEX IX_MA_CLIENTES_RAZON_SOCIAL ON MA_CLIENTES (RAZON_SOCIAL)
GO
CREATE INDEX IX_MA_ARTICULOS_DESCRIPCION ON MA_ARTICULOS (DESCRIPCION)
GO
