# The layers of App in their order: a layer includes only from itself and the layers before it.
set(VISTRELA_LAYERS core i18n network gallery ui app)
