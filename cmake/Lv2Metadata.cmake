# Runs after the framework has written the LV2 bundle's Turtle files (cmake -P, BUNDLE set).
# The framework files every effect as a plain lv2:Plugin, and writes one preset per program:
# our single program has no name, which hosts list as an empty preset. Here the plug-in is
# filed as an analyser (a utility in LV2's class tree), its licence is added by its SPDX name
# and nameless presets are dropped.

if(NOT BUNDLE OR NOT EXISTS "${BUNDLE}/dsp.ttl" OR NOT EXISTS "${BUNDLE}/manifest.ttl")
    message(FATAL_ERROR "Lv2Metadata: no LV2 bundle at '${BUNDLE}'")
endif()

file(READ "${BUNDLE}/dsp.ttl" dsp)
string(REPLACE "\ta lv2:Plugin ;"
       "\ta lv2:Plugin, lv2:AnalyserPlugin ;\n\tdoap:license <http://spdx.org/licenses/GPL-3.0-or-later> ;"
       dsp "${dsp}")
if(NOT dsp MATCHES "lv2:AnalyserPlugin")
    message(FATAL_ERROR "Lv2Metadata: the plug-in's class line was not found in dsp.ttl")
endif()
file(WRITE "${BUNDLE}/dsp.ttl" "${dsp}")

file(READ "${BUNDLE}/manifest.ttl" manifest)
string(REGEX REPLACE "<[^>\n]*preset[0-9]+>\n\ta pset:Preset ;\n[^\n]*\n\trdfs:label \"\" ;\n[^\n]*\n\n?" ""
       manifest "${manifest}")
file(WRITE "${BUNDLE}/manifest.ttl" "${manifest}")
