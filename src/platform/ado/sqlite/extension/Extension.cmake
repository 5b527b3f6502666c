# vq_sqlite_ext: the engine's collation and T-SQL functions as a loadable SQLite extension (for the
# SQLite ODBC driver's LoadExt attribute). Built from the same dialect sources as vq_ado_sqlite.
set(VQ_SQLITE_DIALECT_DIR ${CMAKE_CURRENT_LIST_DIR}/..)
file(GLOB vq_sqlite_dialect_sources CONFIGURE_DEPENDS ${VQ_SQLITE_DIALECT_DIR}/Dialect*.cpp)
add_library(vq_sqlite_ext MODULE ${CMAKE_CURRENT_LIST_DIR}/Extension.cpp ${vq_sqlite_dialect_sources})
target_compile_definitions(vq_sqlite_ext PRIVATE VQ_SQLITE_EXTENSION)
target_include_directories(vq_sqlite_ext PRIVATE ${VQ_SQLITE_DIALECT_DIR} ${SQLite3_INCLUDE_DIRS})
set_target_properties(vq_sqlite_ext PROPERTIES
  PREFIX ""
  OUTPUT_NAME vq_sqlite_ext
  CXX_VISIBILITY_PRESET hidden
  VISIBILITY_INLINES_HIDDEN ON
  POSITION_INDEPENDENT_CODE ON)
