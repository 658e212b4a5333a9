# Writes SITE/sw.js from TEMPLATE with the build's name: a digest of the files it keeps offline.
set(digests "")
foreach(file index.html quillstone77.js quillstone77.wasm quillstone77.worker.js quillstone77.data manifest.webmanifest)
  file(SHA256 "${SITE}/${file}" digest)
  string(APPEND digests "${digest}")
endforeach()
string(SHA256 build "${digests}")
string(SUBSTRING "${build}" 0 16 QUILL_WEB_BUILD)
configure_file("${TEMPLATE}" "${SITE}/sw.js" @ONLY)
