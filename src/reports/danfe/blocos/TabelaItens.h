#pragma once
// The item table: its columns (chosen by the settings and the note), the text of every row and
// the height each row takes, so the pager can split the items over the sheets.
#include "reports/danfe/ContextoDANFE.h"

#include <QStringList>
#include <vector>

namespace pravex::reports {

class TabelaItens {
public:
  explicit TabelaItens(ContextoDANFE& ctx);

  int quantidade() const { return static_cast<int>(linhas_.size()); }
  // Block title plus column header.
  double alturaCabecalho() const;
  double alturaItem(int i) const { return linhas_[static_cast<std::size_t>(i)].altura; }

  // Title, header and the rows [de, ate) in a frame that reaches down to `fim`.
  void desenhar(QPointF origem, double fim, int de, int ate, bool continuacao);

  struct Coluna {
    QString titulo;
    QString tituloCurto;
    double largura = 0;
    Qt::Alignment alinhamento = Qt::AlignRight;
  };
  const std::vector<Coluna>& colunas() const { return colunas_; }

private:
  struct Linha {
    std::vector<QStringList> celulas;  // one entry per column, one string per text line
    QStringList faixa;                 // item text shown in a band of its own
    double altura = 0;
  };

  void montarColunas();
  Linha montarLinha(const Det& det) const;

  ContextoDANFE& ctx_;
  std::vector<Coluna> colunas_;
  std::vector<Linha> linhas_;
  bool desconto_ = true;
  double alturaTexto_ = 0;
};

} // namespace pravex::reports
