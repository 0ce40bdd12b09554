# The channel's reader is internal to the framework: its sources are built in.
resonara_add_fuzz_target(dde_messages)
target_sources(fuzz_dde_messages PRIVATE "${PROJECT_SOURCE_DIR}/wxQZ/src/DDEWire.cpp"
  "${PROJECT_SOURCE_DIR}/wxQZ/src/DDESocket.cpp" "${PROJECT_SOURCE_DIR}/wxQZ/src/UserFolders.cpp")
target_include_directories(fuzz_dde_messages PRIVATE "${PROJECT_SOURCE_DIR}/wxQZ/src")
