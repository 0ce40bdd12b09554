resonara_add_fuzz_target(xml_text LINKS wxQZ)
