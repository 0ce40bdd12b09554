# The remote control's message reader is internal to the framework: its source is built in.
resonara_add_fuzz_target(dde_messages)
target_sources(fuzz_dde_messages PRIVATE "${PROJECT_SOURCE_DIR}/wxQZ/src/DDE/DDEWire.cpp")
target_include_directories(fuzz_dde_messages PRIVATE "${PROJECT_SOURCE_DIR}/wxQZ/src/DDE")
