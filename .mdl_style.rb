# mdl's rules for every Markdown file of the project (scripts/check-docs).
all
# Prose is wrapped at 100 columns; tables and code lines may be longer.
rule 'MD013', :line_length => 100, :ignore_code_blocks => true, :tables => false
# Numbered steps are numbered 1, 2, 3 even where prose interrupts them.
rule 'MD029', :style => :ordered
# Fenced code blocks everywhere.
rule 'MD046', :style => :fenced
