<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR" sourcelanguage="en">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>Flowtally help</source>
        <translation>Ajuda do Flowtally</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Sobre</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CLinkStatic</name>
    <message>
        <source>The operating system is out
of memory or resources.</source>
        <translation>O sistema operacional está sem
memória ou sem recursos.</translation>
    </message>
    <message>
        <source>The specified file was not found.</source>
        <translation>O arquivo especificado não foi encontrado.</translation>
    </message>
    <message>
        <source>The specified path was not found.</source>
        <translation>O caminho especificado não foi encontrado.</translation>
    </message>
    <message>
        <source>The operating system denied
access to the specified file.</source>
        <translation>O sistema operacional negou
o acesso ao arquivo especificado.</translation>
    </message>
    <message>
        <source>There was not enough memory to complete the operation.</source>
        <translation>Não há memória suficiente para concluir a operação.</translation>
    </message>
    <message>
        <source>The .EXE file is invalid
(non-Win32 .EXE or error in .EXE image).</source>
        <translation>O arquivo .EXE é inválido
(.EXE não Win32 ou erro na imagem .EXE).</translation>
    </message>
    <message>
        <source>A sharing violation occurred. </source>
        <translation>Ocorreu uma violação de compartilhamento. </translation>
    </message>
    <message>
        <source>The filename association is
incomplete or invalid.</source>
        <translation>A associação do nome de arquivo
está incompleta ou é inválida.</translation>
    </message>
    <message>
        <source>The DDE transaction could not
be completed because the request timed out.</source>
        <translation>Não foi possível concluir a transação DDE
porque o tempo limite da solicitação se esgotou.</translation>
    </message>
    <message>
        <source>The DDE transaction failed.</source>
        <translation>A transação DDE falhou.</translation>
    </message>
    <message>
        <source>The DDE transaction could not
be completed because other DDE transactions
were being processed.</source>
        <translation>Não foi possível concluir a transação DDE
porque outras transações DDE
estavam sendo processadas.</translation>
    </message>
    <message>
        <source>There is no application associated
with the given filename extension.</source>
        <translation>Não há nenhum aplicativo associado
à extensão de nome de arquivo indicada.</translation>
    </message>
    <message>
        <source>The specified dynamic-link library was not found.</source>
        <translation>A biblioteca de vínculo dinâmico especificada não foi encontrada.</translation>
    </message>
    <message>
        <source>Unknown Error (%1) occurred.</source>
        <translation>Ocorreu um erro desconhecido (%1).</translation>
    </message>
    <message>
        <source>Unable to open hyperlink:

</source>
        <translation>Não foi possível abrir o link:

</translation>
    </message>
</context>
<context>
    <name>CaptureSetupFailure</name>
    <message>
        <source>Error [%1]</source>
        <translation>Erro [%1]</translation>
    </message>
    <message>
        <source>Can&apos;t setup network interface. Run the program under Administrator&apos;s rights or try another interface. (Right click -&gt; Options... -&gt; Network interface)</source>
        <translation>Não foi possível configurar a interface de rede. Execute o programa com direitos de administrador ou escolha outra interface. (Clique com o botão direito -&gt; Opções... -&gt; Interface de rede)</translation>
    </message>
</context>
<context>
    <name>DialogLocale</name>
    <message>
        <source>%1 %2</source>
        <extracomment>A calendar month in the statistics: %1 the month&apos;s name, %2 its year.</extracomment>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <extracomment>A billing period in the statistics: its first and its last day.</extracomment>
        <translation>de %1 a %2</translation>
    </message>
</context>
<context>
    <name>ExportRows</name>
    <message>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Arquivos CSV (*.csv)</translation>
    </message>
    <message>
        <source>Can&apos;t export the statistics to %1: %2</source>
        <translation>Não foi possível exportar as estatísticas para %1: %2</translation>
    </message>
</context>
<context>
    <name>LimitAlerts</name>
    <message>
        <source>%1 of %2 since %3.</source>
        <translation>%1 de %2 desde %3.</translation>
    </message>
    <message>
        <source>Data limit reached</source>
        <translation>Limite de dados atingido</translation>
    </message>
    <message>
        <source>This month&apos;s traffic has reached its limit: %1</source>
        <translation>O tráfego deste mês atingiu o limite: %1</translation>
    </message>
    <message>
        <source>Data limit almost reached</source>
        <translation>Limite de dados quase atingido</translation>
    </message>
    <message>
        <source>This month&apos;s traffic has passed %1 % of its limit: %2</source>
        <translation>O tráfego deste mês passou de %1 % do limite: %2</translation>
    </message>
</context>
<context>
    <name>MeterMenu</name>
    <message>
        <source>Options...</source>
        <translation>Opções...</translation>
    </message>
    <message>
        <source>Statistics...</source>
        <translation>Estatísticas...</translation>
    </message>
    <message>
        <source>Online help</source>
        <translation>Ajuda on-line</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Sobre...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Sair</translation>
    </message>
</context>
<context>
    <name>MeterPicture</name>
    <message>
        <source>Max rate: </source>
        <translation>Taxa máx.: </translation>
    </message>
    <message>
        <source>Curr rate: </source>
        <translation>Taxa atual: </translation>
    </message>
</context>
<context>
    <name>SettingsFile</name>
    <message>
        <source>Can&apos;t save configuration to a file!</source>
        <translation>Não foi possível salvar a configuração em um arquivo!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
</context>
<context>
    <name>SystemError</name>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
</context>
<context>
    <name>TrafficToolTip</name>
    <message>
        <source>Download: </source>
        <translation>Download: </translation>
    </message>
    <message>
        <source>Upload: </source>
        <translation>Upload: </translation>
    </message>
    <message>
        <source>Today: %1 down, %2 up</source>
        <translation>Hoje: %1 baixados, %2 enviados</translation>
    </message>
    <message>
        <source>This month: %1 of %2</source>
        <translation>Este mês: %1 de %2</translation>
    </message>
</context>
<context>
    <name>TrayToolTip</name>
    <message>
        <source>Not counting: flowtally-capture is not installed</source>
        <translation>Sem contagem: flowtally-capture não está instalado</translation>
    </message>
    <message>
        <source>Not counting: flowtally-capture cannot be run</source>
        <translation>Sem contagem: flowtally-capture não pode ser executado</translation>
    </message>
    <message>
        <source>Not counting: no interface holds the watched address</source>
        <translation>Sem contagem: nenhuma interface tem o endereço monitorado</translation>
    </message>
    <message>
        <source>Not counting: %1</source>
        <translation>Sem contagem: %1</translation>
    </message>
    <message>
        <source>Not counting IPv6: the interface&apos;s IPv6 addresses cannot be followed (%1)</source>
        <translation>Sem contagem de IPv6: não é possível acompanhar os endereços IPv6 da interface (%1)</translation>
    </message>
    <message>
        <source>%1 datagram dropped</source>
        <translation>%1 datagrama descartado</translation>
    </message>
    <message>
        <source>%1 datagrams dropped</source>
        <translation>%1 datagramas descartados</translation>
    </message>
    <message>
        <source>Not counting: flowtally-capture lacks the right to capture (CAP_NET_RAW, and CAP_BPF for the kernel&apos;s counter)</source>
        <translation>Sem contagem: flowtally-capture não tem permissão para capturar (CAP_NET_RAW, e CAP_BPF para o contador do kernel)</translation>
    </message>
    <message>
        <source>Not counting: flowtally-capture does not answer</source>
        <translation>Sem contagem: flowtally-capture não responde</translation>
    </message>
    <message>
        <source>Not counting: flowtally-capture ended without counting</source>
        <translation>Sem contagem: flowtally-capture terminou sem contar</translation>
    </message>
</context>
<context>
    <name>flowtally::BillingGroup</name>
    <message>
        <source>Billing month and data limit: </source>
        <translation>Mês de cobrança e limite de dados: </translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>Sem limite</translation>
    </message>
    <message>
        <source>Monthly &amp;limit:</source>
        <translation>&amp;Limite mensal:</translation>
    </message>
    <message>
        <source>Month starts on &amp;day:</source>
        <translation>O mês começa no &amp;dia:</translation>
    </message>
    <message>
        <source>&amp;Warn at:</source>
        <translation>&amp;Avisar em:</translation>
    </message>
</context>
<context>
    <name>flowtally::CMeterDlg</name>
    <message>
        <source>Can&apos;t load icon</source>
        <translation>Não foi possível carregar o ícone</translation>
    </message>
</context>
<context>
    <name>flowtally::COptionsDlg</name>
    <message>
        <source>Choose a network interface from the list.</source>
        <translation>Escolha uma interface de rede na lista.</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opções</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Run on startup</source>
        <translation>Início automático</translation>
    </message>
    <message>
        <source>Network interface: </source>
        <translation>Interface de rede: </translation>
    </message>
    <message>
        <source>Transparent text</source>
        <translation>Texto transparente</translation>
    </message>
    <message>
        <source>Count IPv6 traffic</source>
        <translation>Contar tráfego IPv6</translation>
    </message>
    <message>
        <source>Remember position</source>
        <translation>Lembrar posição</translation>
    </message>
</context>
<context>
    <name>flowtally::CStatsDlg</name>
    <message>
        <source>Statistics</source>
        <translation>Estatísticas</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Days</source>
        <translation>&amp;Dias</translation>
    </message>
    <message>
        <source>&amp;Months</source>
        <translation>&amp;Meses</translation>
    </message>
    <message>
        <source>&amp;Chart</source>
        <translation>&amp;Gráfico</translation>
    </message>
    <message>
        <source>&amp;Export...</source>
        <translation>&amp;Exportar...</translation>
    </message>
</context>
<context>
    <name>flowtally::ChartView</name>
    <message>
        <source>%1: downloaded %2, uploaded %3</source>
        <translation>%1: baixado %2, enviado %3</translation>
    </message>
</context>
<context>
    <name>flowtally::StatsDlgRows</name>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>Downloaded</source>
        <translation>Baixado</translation>
    </message>
    <message>
        <source>Uploaded</source>
        <translation>Enviado</translation>
    </message>
</context>
<context>
    <name>flowtally::UnitsGroup</name>
    <message>
        <source>Units: </source>
        <translation>Unidades: </translation>
    </message>
    <message>
        <source>bits per second</source>
        <translation>bits por segundo</translation>
    </message>
    <message>
        <source>bytes per second</source>
        <translation>bytes por segundo</translation>
    </message>
    <message>
        <source>&amp;Rates in:</source>
        <translation>&amp;Taxas em:</translation>
    </message>
    <message>
        <source>&amp;Kilo is:</source>
        <translation>&amp;Kilo é:</translation>
    </message>
</context>
</TS>
