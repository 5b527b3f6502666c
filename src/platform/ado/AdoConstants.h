#pragma once

// ADO's enumeration values, under ADO's own names, so translated code reads like the original.
namespace vb::ado {

// ObjectStateEnum
constexpr long adStateClosed = 0;
constexpr long adStateOpen = 1;

// CursorTypeEnum
constexpr long adOpenUnspecified = -1;
constexpr long adOpenForwardOnly = 0;
constexpr long adOpenKeyset = 1;
constexpr long adOpenDynamic = 2;
constexpr long adOpenStatic = 3;

// LockTypeEnum
constexpr long adLockUnspecified = -1;
constexpr long adLockReadOnly = 1;
constexpr long adLockPessimistic = 2;
constexpr long adLockOptimistic = 3;
constexpr long adLockBatchOptimistic = 4;

// CursorLocationEnum
constexpr long adUseServer = 2;
constexpr long adUseClient = 3;

// EditModeEnum
constexpr long adEditNone = 0;
constexpr long adEditInProgress = 1;
constexpr long adEditAdd = 2;

// IsolationLevelEnum
constexpr long adXactUnspecified = -1;
constexpr long adXactChaos = 16;
constexpr long adXactReadUncommitted = 256;
constexpr long adXactReadCommitted = 4096;
constexpr long adXactRepeatableRead = 65536;
constexpr long adXactSerializable = 1048576;

// CommandTypeEnum
constexpr long adCmdUnknown = 8;
constexpr long adCmdText = 1;
constexpr long adCmdTable = 2;
constexpr long adCmdStoredProc = 4;

// ParameterDirectionEnum
constexpr long adParamInput = 1;
constexpr long adParamOutput = 2;
constexpr long adParamInputOutput = 3;
constexpr long adParamReturnValue = 4;

// SchemaEnum
constexpr long adSchemaColumns = 4;
constexpr long adSchemaTables = 20;

// DataTypeEnum (Field.Type)
constexpr long adEmpty = 0;
constexpr long adSmallInt = 2;
constexpr long adInteger = 3;
constexpr long adSingle = 4;
constexpr long adDouble = 5;
constexpr long adCurrency = 6;
constexpr long adDate = 7;
constexpr long adBoolean = 11;
constexpr long adVariant = 12;
constexpr long adDecimal = 14;
constexpr long adTinyInt = 16;
constexpr long adUnsignedTinyInt = 17;
constexpr long adBigInt = 20;
constexpr long adGUID = 72;
constexpr long adBinary = 128;
constexpr long adChar = 129;
constexpr long adWChar = 130;
constexpr long adNumeric = 131;
constexpr long adDBTimeStamp = 135;
constexpr long adVarChar = 200;
constexpr long adLongVarChar = 201;
constexpr long adVarWChar = 202;
constexpr long adLongVarWChar = 203;
constexpr long adVarBinary = 204;
constexpr long adLongVarBinary = 205;

// Error numbers raised by the ADO layer (Err.Number) and HRESULTs of provider errors.
namespace errnum {
constexpr long NoCurrentRecord = 3021;            // BOF or EOF is True, or the record was deleted
constexpr long IllegalOperation = 3219;           // operation not allowed in this context
constexpr long FeatureNotAvailable = 3251;        // the recordset does not support the operation
constexpr long ItemNotFound = 3265;               // no item of that name or ordinal
constexpr long ObjectClosed = 3704;               // operation not allowed when the object is closed
constexpr long ObjectOpen = 3705;                 // operation not allowed when the object is open
constexpr long InvalidConnection = 3709;          // the connection is closed or invalid
constexpr long ProviderFailure = -2147467259;     // 0x80004005 E_FAIL: login, lost link
constexpr long ErrorsInCommand = -2147217900;     // 0x80040E14: syntax and compile errors
constexpr long IntegrityViolation = -2147217873;  // 0x80040E2F: key, NULL and constraint errors
constexpr long NoSuchTable = -2147217865;         // 0x80040E37: invalid object name
constexpr long DataOverflow = -2147217833;        // 0x80040E57: text too long for its column
constexpr long CantConvertValue = -2147217913;    // 0x80040E07: conversion failed
}  // namespace errnum

}  // namespace vb::ado
